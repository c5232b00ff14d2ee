/*
 * Simulates and draws the paper pieces of the celebration. Emit adds pieces at the rect's centre,
 * Update moves and ages them and drops the expired ones, and Draw turns each one left into a
 * rounded quad.
 */
#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/math/Mathf.h"
#include "ui/screens/UILevelUp.h"

namespace {

constexpr float LAUNCH_SPREAD_DEGREES = 55.0f;
constexpr float AIR_DRAG = 1.6f;
constexpr float FADE_OUT_TIME = 0.5f;

}  // namespace

void UIConfetti::Emit(int count) {
    // A colour is picked by random index below, so the list must not be empty.
    if (colors.empty()) colors.push_back(engine::Color::white());
    for (int i = 0; i < count; ++i) {
        // Up is 90 degrees and the random part adds up to 55 either way, so pieces leave between
        // 35 and 145 degrees.
        float angle = (90.0f + static_cast<float>(random_.NextDouble() * 2.0 - 1.0) * LAUNCH_SPREAD_DEGREES) *
                      engine::Mathf::Deg2Rad;
        float launch = speed * (0.6f + 0.4f * static_cast<float>(random_.NextDouble()));
        Piece piece;
        piece.velocity = engine::Vector2(std::cos(angle), std::sin(angle)) * launch;
        piece.spin = 4.0f + 8.0f * static_cast<float>(random_.NextDouble());
        piece.phase = static_cast<float>(random_.NextDouble()) * 6.283f;
        piece.color = colors[static_cast<size_t>(random_.Next(static_cast<int32_t>(colors.size())))];
        pieces_.push_back(piece);
    }
}

void UIConfetti::Update() {
    float dt = engine::Time::unscaledDeltaTime();
    for (Piece& piece : pieces_) {
        piece.age += dt;
        piece.velocity.y -= gravity * dt;
        // Drag takes 1.6 * dt of the speed, about 2.7 percent at 60 frames per second. The floor
        // at zero keeps a frame longer than 0.625 seconds from reversing the motion.
        piece.velocity *= std::max(0.0f, 1.0f - AIR_DRAG * dt);
        piece.position += piece.velocity * dt;
    }
    std::erase_if(pieces_, [this](const Piece& piece) { return piece.age >= lifetime; });
}

void UIConfetti::Draw(const uikit::DrawContext& context) const {
    const render::Rect& local = context.rect.local;
    engine::Vector2 centre(local.x + local.width * 0.5f, local.y + local.height * 0.5f);
    float scale = context.pixelScale();
    for (const Piece& piece : pieces_) {
        engine::Vector2 at = context.rect.toScreen.Apply(centre + piece.position);
        // A paper strip turning in the air: its width swings while its height stays.
        float turn = std::abs(std::cos(piece.spin * piece.age + piece.phase));
        // The width swings between a quarter of the piece size and all of it: a size of 64 gives
        // 16 to 64 wide by 38.4 high, before scaling.
        float w = pieceSize * scale * (0.25f + 0.75f * turn), h = pieceSize * scale * 0.6f;
        render::Quad2D quad;
        quad.rect = {at.x - w * 0.5f, at.y - h * 0.5f, w, h};
        quad.color = piece.color * tint;
        float left = lifetime - piece.age;
        // Opacity falls over the last half second: with a lifetime of 2.2, a piece aged 2.0 has
        // 0.2 left and is drawn at 40 percent.
        quad.color.a *= context.groupAlpha * std::clamp(left / FADE_OUT_TIME, 0.0f, 1.0f) * color.a;
        quad.shape = render::SpriteShape::RoundedRect;
        quad.cornerRadius = h * 0.2f;
        context.list.AddQuad(quad);
    }
}
