/*
 * Assembles the in-game overlay from nested rectangles and stores its live parts in UIRootScreens,
 * through which other code can drive them. BuildHud makes one rectangle that carries a UIGroup,
 * and the builders hang their parts under it, except for the callout, which goes straight under
 * the parent. Small helpers attach labels, rounded images and palette bindings. A graphic's
 * opacity must be settled before Paint runs, because Paint copies it into the palette helper.
 */
#include "ui/hud/Hud.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/scene/ParticleEmitter.h"
#include "render/ui/Button.h"
#include "render/ui/IconImage.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UIObjects.h"
#include "themes/PaletteHelper.h"
#include "ui/UIRootScreens.h"
#include "ui/hud/CheerfulCallouts.h"
#include "ui/hud/UIGameProgress.h"

using engine::Color;
using uikit::RectTransform;

namespace {

// The parsed colours are dereferenced unchecked, so each literal must be a valid hex colour. Entry
// 0 is the multiplier's starting colour; entries 1 and 2 also colour the callout and its
// particles.
const Color kBadgeColors[3] = {*Color::FromHex("#FFFFFF"), *Color::FromHex("#FFC93C"), *Color::FromHex("#FF6B8B")};
const Color kTrackColor{0.0f, 0.0f, 0.0f, 0.22f};

template <class T>
T* Add(RectTransform* rect) {
    return rect->gameObject()->AddComponent<T>();
}

// Ties a graphic to a palette slot. The helper's fields are filled before ApplyPalette, which
// works from them, and the opacity is the one the graphic has at this moment: the best score, set
// to 0.8 beforehand, hands 0.8 to its helper.
void Paint(uikit::Graphic* graphic, PaletteHelper::ColorTypes type) {
    auto* helper = graphic->gameObject()->AddComponent<PaletteHelper>();
    helper->colorTypes = type;
    helper->alpha = graphic->color.a;
    helper->graphic = graphic;
    helper->ApplyPalette();
}

// Makes a child rectangle that fills its parent and puts the label there, so the parent alone
// decides the text's place and size. Wrapping is off and shrinking is on, to keep a long value on
// one line.
uikit::Label* Text(RectTransform* parent, const char* name, float size, bool bold) {
    RectTransform* rect = uikit::CreateUIObject(name, parent);
    rect->Stretch();
    auto* label = Add<uikit::Label>(rect);
    label->fontSize = size;
    label->bold = bold;
    label->wrap = false;
    label->autoShrink = true;
    return label;
}

// A radius of half the height gives fully round ends, and half the side of a square gives a
// circle, as with the 96-unit discs and their radius of 48. Change size and radius together.
uikit::Image* Rounded(RectTransform* rect, Color color, float radius) {
    auto* image = Add<uikit::Image>(rect);
    image->shape = render::SpriteShape::RoundedRect;
    image->cornerRadius = radius;
    image->color = color;
    return image;
}

// The whole display keeps to a band at the top of the safe area, ending above the
// spawn line, where the next figure hovers with its ring: a number over the figure
// would hide the one thing the player must see.
void BuildScore(RectTransform* hud, UIRootScreens& root) {
    RectTransform* score = uikit::CreateUIObject("Score", hud);
    score->Place({0.5f, 1.0f}, {420, 140}, {0, -150});
    root.textFieldScore = Text(score, "Value", 130, true);
    Paint(root.textFieldScore.get(), PaletteHelper::ColorTypes::Main);

    RectTransform* best = uikit::CreateUIObject("ScoreBest", hud);
    // The score's offset of -150 less its height of 140 gives -290, so -292 leaves a gap of 2 when
    // both hang from their top edges.
    best->Place({0.5f, 1.0f}, {620, 46}, {0, -292});
    root.textFieldScoreBest = Text(best, "Value", 36, false);
    // Must come before Paint, which reads the opacity from the label.
    root.textFieldScoreBest->color.a = 0.8f;
    Paint(root.textFieldScoreBest.get(), PaletteHelper::ColorTypes::Main);

    // Beside the score rather than under it, where the spawn ring is.
    RectTransform* badge = uikit::CreateUIObject("Multiplier", hud);
    // Centred on x = 330 and 200 wide, the badge spans 230 to 430 and clears the score box, whose
    // right edge is at 210.
    badge->Place({0.5f, 1.0f}, {200, 100}, {330, -170});
    root.textFieldX = Text(badge, "Value", 96, true);
    // Starts fully transparent, so no multiplier shows until other code raises the opacity. The
    // label gets no PaletteHelper; its colours are handed over in xColors instead.
    root.textFieldX->color = kBadgeColors[0].WithAlpha(0.0f);
    root.xColors = {kBadgeColors[0], kBadgeColors[1], kBadgeColors[2]};
}

uikit::Label* LevelNumber(RectTransform* bar, const char* name, float anchorX) {
    RectTransform* disc = uikit::CreateUIObject(name, bar);
    disc->Place({anchorX, 0.5f}, {96, 96});
    // With the pivot in its middle the disc sits centred on the anchor, so at anchors 0 and 1 half
    // of it reaches past the end of the bar.
    disc->pivot = {0.5f, 0.5f};
    Paint(Rounded(disc, Color::white(), 48), PaletteHelper::ColorTypes::Button);
    uikit::Label* label = Text(disc, "Number", 46, true);
    label->color = Color::white();
    return label;
}

void BuildLevelBar(RectTransform* hud, UIRootScreens& root) {
    RectTransform* holder = uikit::CreateUIObject("LevelProgress", hud);
    // Narrow enough to clear the pause button on a tall phone, where the canvas is
    // narrower than its reference width.
    holder->Place({0.5f, 1.0f}, {520, 96}, {0, -42});
    root.uiLevelProgress = Add<UILevelProgress>(holder);

    RectTransform* track = uikit::CreateUIObject("Track", holder);
    // The side insets of 44 are smaller than the discs' half width of 48, so the discs overlap the
    // track's ends by 4 and leave no gap. The height is 96 - 2 * 26 = 44, twice the radius of 22.
    track->Stretch(44, 26, 44, 26);
    Rounded(track, kTrackColor, 22);
    RectTransform* fill = uikit::CreateUIObject("Fill", track);
    fill->Stretch(6, 6, 6, 6);
    uikit::Image* bar = Rounded(fill, Color::white(), 16);
    bar->fillMethod = render::FillMethod::Horizontal;
    // The bar starts empty; progressImage is the handle through which its fill can be changed.
    bar->fillAmount = 0.0f;
    Paint(bar, PaletteHelper::ColorTypes::Main);
    root.progressImage = bar;

    root.progressLevelCurrent = LevelNumber(holder, "LevelCurrent", 0.0f);
    root.progressLevelNext = LevelNumber(holder, "LevelNext", 1.0f);
}

void BuildGameProgress(RectTransform* hud, UIRootScreens& root) {
    RectTransform* gauge = uikit::CreateUIObject("GameProgress", hud);
    gauge->Place({1.0f, 0.5f}, {137, 1200}, {-30, -40});
    // Starts hidden; UIGameProgress::UpdateActive decides by the main mode whether the gauge is
    // active.
    gauge->gameObject()->SetActive(false);
    auto* progress = Add<UIGameProgress>(gauge);
    RectTransform* body = uikit::CreateUIObject("Body", gauge);
    body->Place({0.5f, 0.5f}, {36, 1120});
    progress->body = Rounded(body, kTrackColor, 18);
    RectTransform* flag = uikit::CreateUIObject("Finish", gauge);
    flag->Place({0.5f, 0.5f}, {96, 96}, {0, -530});
    // Finish() scales this image's transform, which the star icon shares, so both bounce together.
    progress->finish = Add<uikit::Image>(flag);
    Add<uikit::IconImage>(flag)->icon = uikit::Icon::Star;
    RectTransform* pointer = uikit::CreateUIObject("Pointer", gauge);
    // The anchor is the middle of the gauge's left edge, so POINTER_X, half the gauge's width of
    // 137, centres the pointer across it. SetProgress uses the same coordinates; changing this
    // anchor or the width means changing the constants too.
    pointer->Place({0.0f, 0.5f}, {80, 80}, {UIGameProgress::POINTER_X, UIGameProgress::POINTER_TOP_Y});
    pointer->pivot = {0.5f, 0.5f};
    uikit::Image* knob = Rounded(pointer, Color::white(), 40);
    Paint(knob, PaletteHelper::ColorTypes::Button);
    progress->pointer = knob;
    root.uiGameProgress = progress;
}

void BuildPauseButton(RectTransform* hud, UIRootScreens& root) {
    RectTransform* rect = uikit::CreateUIObject("Pause", hud);
    rect->Place({0.0f, 1.0f}, {120, 120}, {36, -30});
    Paint(Rounded(rect, Color::white(), 60), PaletteHelper::ColorTypes::Button);
    root.buttonPause = Add<uikit::Button>(rect);
    RectTransform* glyph = uikit::CreateUIObject("Icon", rect);
    glyph->Stretch(34, 34, 34, 34);
    Add<uikit::IconImage>(glyph)->icon = uikit::Icon::Pause;
}

void BuildLines(RectTransform* hud, UIRootScreens& root) {
    RectTransform* notes = uikit::CreateUIObject("Notes", hud);
    notes->Place({0.5f, 0.5f}, {900, 90}, {0, 420});
    root.textFieldNotes = Text(notes, "Value", 58, true);
    Paint(root.textFieldNotes.get(), PaletteHelper::ColorTypes::Main);

    RectTransform* next = uikit::CreateUIObject("NextFigure", hud);
    next->Place({0.5f, 1.0f}, {300, 50}, {-284, -625});
    root.textFieldNextFigure = Text(next, "Value", 36, false);
    root.textFieldNextFigure->text = "NEXT";
    // Set ahead of Paint so that the palette helper keeps the hint at 0.7.
    root.textFieldNextFigure->color.a = 0.7f;
    Paint(root.textFieldNextFigure.get(), PaletteHelper::ColorTypes::Main);
}

// Built under the parent and not under the stats rectangle, so the callout has its own UIGroup and
// is not a descendant of the one stored in gameplayStatsCanvasGroup.
void BuildCallout(RectTransform* parent, UIRootScreens& root) {
    RectTransform* rect = uikit::CreateUIObject("Callout", parent);
    rect->Place({0.5f, 0.5f}, {800, 200}, {0, 200});
    rect->gameObject()->SetActive(false);
    auto* group = Add<uikit::UIGroup>(rect);
    auto* callouts = Add<CheerfulCallouts>(rect);
    callouts->canvasGroup = group;
    uikit::Label* text = Text(rect, "Text", 120, true);
    text->color = kBadgeColors[1];
    callouts->textField = text;
    callouts->texts = {"GREAT!", "AWESOME!", "NICE!", "SUPER!", "WOW!", "AMAZING!"};

    // The burst is a separate object with its own position, not a child of the callout rectangle,
    // so deactivating the callout does not deactivate the emitter's object.
    engine::GameObject* burst = engine::GameObject::Create("CalloutParticles");
    burst->transform()->SetPosition({0.0f, 1.0f, -3.0f});
    auto* emitter = burst->AddComponent<render::ParticleEmitter>();
    emitter->burst.colors = {kBadgeColors[1], kBadgeColors[2], Color::white()};
    emitter->burst.count = CheerfulCallouts::PARTICLES;
    callouts->particleSystem = emitter;
    root.cheerfulCallouts = callouts;
}

}  // namespace

void BuildHud(RectTransform* parent, UIRootScreens& root) {
    RectTransform* hud = uikit::CreateUIObject("GameplayStats", parent);
    hud->Stretch();
    root.gameplayStatsCanvasGroup = Add<uikit::UIGroup>(hud);
    BuildScore(hud, root);
    BuildLevelBar(hud, root);
    BuildGameProgress(hud, root);
    BuildPauseButton(hud, root);
    BuildLines(hud, root);
    BuildCallout(parent, root);
}
