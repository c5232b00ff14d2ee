/*
 * Opens and closes a small gear menu and draws the two pictures of its music switch. Start hides
 * the switch and wires both clicks; a gear press flips settingsShown, which picks the direction of
 * the turn and whether the presenter shows or hides the switch. A music press flips the
 * BackgroundSound state, and the picture is then chosen from that state, so no second copy of it
 * is kept here. The two textures live in function statics, so callers share them.
 */
#include "ui/screens/MenuSettingsButton.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/Mathf.h"
#include "render/ui/Icons.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"
#include "ui/sound/BackgroundSound.h"

namespace {

constexpr int kSpriteSize = 128;
constexpr float kHalfTurn = 180.0f;

float DistanceToSegment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    engine::Vector2 ab = b - a;
    engine::Vector2 ap = p - a;
    // t is where p projects onto the line, as a fraction of the way from a to b. The clamp holds
    // it on the segment, which gives the bar round ends. a and b must differ, because their
    // squared distance is the divisor.
    float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    engine::Vector2 closest = a + ab * t;
    return (p - closest).magnitude();
}

// Strikes the note through: a clear band first, so the bar reads even where it
// crosses the note.
void StrikeThrough(render::Texture& texture) {
    const float size = static_cast<float>(texture.width());
    const engine::Vector2 from{0.14f * size, 0.86f * size};
    const engine::Vector2 to{0.86f * size, 0.14f * size};
    // Both are distances from the centre line. At 128 pixels the bar reaches 7.04 pixels to each
    // side and the cleared band 14.08.
    const float bar = 0.055f * size;
    const float gap = 0.11f * size;
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            float d = DistanceToSegment({x + 0.5f, y + 0.5f}, from, to);
            if (d > gap) continue;
            engine::Color c = texture.GetPixel(x, y);
            // Full inside the bar and fading over one pixel at its edge: with bar at 7.04, a
            // distance of 7.04 gives 0.5.
            float barAlpha = engine::Mathf::Clamp01(bar + 0.5f - d);
            // Zero through the band, rising to one over its last pixel, so the note's cut edge is
            // soft as well.
            float keep = engine::Mathf::Clamp01(d - (gap - 1.0f));
            c.a = std::max(barAlpha, c.a * keep);
            c.r = c.g = c.b = 1.0f;
            texture.SetPixel(x, y, c);
        }
    }
}

}  // namespace

render::TexturePtr MusicOnSprite() {
    static render::TexturePtr sprite = uikit::Icons::Rasterise(uikit::Icon::MusicNote, kSpriteSize);
    return sprite;
}

render::TexturePtr MusicOffSprite() {
    static render::TexturePtr sprite = [] {
        // The note as the "on" picture has it, copied rather than drawn a second time;
        // a texture of its own, so the strike never shows on the "on" picture.
        const render::Texture& note = *MusicOnSprite();
        auto texture = std::make_shared<render::Texture>(note.width(), note.height(), note.pixels(), note.filter());
        StrikeThrough(*texture);
        return texture;
    }();
    return sprite;
}

void MenuSettingsButton::Start() {
    if (!soundImg && soundBtn) soundImg = soundBtn->GetComponent<uikit::Image>();
    engine::Handle<MenuSettingsButton> self(this);
    if (soundBtn) {
        soundBtn->gameObject()->SetActive(false);
        soundBtn->onClick.Add(this, [self] {
            if (self) self->OnSoundClicked();
        });
    }
    if (settingsBtn) settingsBtn->onClick.Add(this, [self] {
        if (self) self->OnSettingsClicked();
    });
    ShowSoundState();
}

void MenuSettingsButton::ShowSoundState() {
    if (soundImg) soundImg->texture = BackgroundSound::IsOn() ? soundOnSpr : soundOffSpr;
}

void MenuSettingsButton::OnSoundClicked() {
    BackgroundSound::SetIsOn(!BackgroundSound::IsOn());
    ShowSoundState();
}

void MenuSettingsButton::OnSettingsClicked() {
    settingsShown = !settingsShown;
    float turn = settingsShown ? -kHalfTurn : kHalfTurn;
    if (gearIcon) {
        engine::Vector3 euler = gearIcon->localEulerAngles();
        euler.z += turn;
        tween::DOLocalRotate(gearIcon.get(), euler, GEAR_TURN_TIME, tween::RotateMode::FastBeyond360);
    }
    if (settingsShown) {
        if (soundBtn) soundBtn->gameObject()->SetActive(true);
        if (showSettingsPresenter) showSettingsPresenter->Show(nullptr);
        return;
    }
    engine::Handle<uikit::Button> sound = soundBtn;
    auto putAway = [sound] {
        // The closure holds only the button's handle, so it needs nothing from this menu when the
        // hide ends.
        if (sound) sound->gameObject()->SetActive(false);
    };
    if (showSettingsPresenter) {
        showSettingsPresenter->Hide(putAway);
    } else {
        putAway();
    }
}
