#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "render/ui/Graphic.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "ui/presenters/PresenterRef.h"

// Paper confetti drawn by the UI over the celebration: each burst throws pieces up
// from the rect's centre; they tumble down under gravity on unscaled time.
class UIConfetti final : public uikit::Graphic {
public:
    std::vector<engine::Color> colors;
    float pieceSize = 26.0f;   // canvas units
    float speed = 1500.0f;     // canvas units per second at launch
    float gravity = 2200.0f;
    float lifetime = 2.2f;

    UIConfetti() { raycastTarget = false; }
    void Emit(int count);
    int aliveCount() const { return static_cast<int>(pieces_.size()); }
    void Draw(const uikit::DrawContext& context) const override;

protected:
    void Update() override;

private:
    struct Piece {
        engine::Vector2 position, velocity;
        float age = 0, spin = 0, phase = 0;
        engine::Color color;
    };
    std::vector<Piece> pieces_;
    engine::Random random_{0x5EED};
};

// The level-up celebration: the dimmed field, "LEVEL N" bouncing in over a congrats
// badge and confetti, two seconds long; then the theme moves to its next palette and
// the game resumes with a speed boost. The classic mode celebrates every tenth level.
class UILevelUp : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr const char* TEXT_LEVEL = "LEVEL ";
    static constexpr int CONFETTI_COUNT = 8;
    static constexpr float SHOW_TIME = 2.0f;

    engine::Handle<uikit::Image> background;
    engine::Handle<UIConfetti> confetti;
    engine::Handle<uikit::Label> textField;
    engine::Handle<uikit::Label> textFieldCongrats;
    engine::Handle<uikit::Image> imageCongrats;
    Zentro::UIKit::PresenterRef levelNumPresenter;
    Zentro::UIKit::PresenterRef reachedPresenter;
    Callback onHidden;

    void Show(Callback onComplete);
    // Whether a level-up at the main mode's current level is celebrated at all.
    static bool ShouldCelebrate();

private:
    void PlayShowAnimations();
    void Hide();
    void OnLevelNumberHidden();

    engine::Vector2 congratsRest_;
    bool restCaptured_ = false;
};

// The level-up tree under parent, filling it: the dimming background, the congrats
// badge with its star and "LEVEL UP!" line, the level number and the confetti. The
// screen object is left inactive until shown.
UILevelUp* BuildLevelUpScreen(uikit::RectTransform* parent);
