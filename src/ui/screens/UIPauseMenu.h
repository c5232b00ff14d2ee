#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/ui/Button.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"
#include "tween/Tween.h"

// The pause menu over a running game: resume, or leave for the main menu (which
// discards the saved game and reloads the scene). Presses are ignored while it fades.
class UIPauseMenu : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr float SHOW_TIME = 0.3f;
    static constexpr float HIDE_TIME = 0.2f;

    engine::Handle<uikit::Button> buttonResume;
    engine::Handle<uikit::Button> buttonMainMenu;
    engine::Handle<uikit::UIGroup> canvasGroup;
    tween::Tween tweener;

    bool isVisible() const;

    void Show(Callback onComplete);
    void Hide(Callback onComplete);

    // The button actions, public so the bot and tests press them as a player would.
    void OnResumeClicked();
    void OnMainMenuClicked();

protected:
    void Awake() override;

private:
    bool fading() const { return tweener.IsActive(); }
};

// The pause tree under parent, filling it: a dimmed backdrop, the "PAUSED" title, a
// large resume button, the main menu button and the compact music switch. The screen
// object is left inactive until shown.
UIPauseMenu* BuildPauseMenuScreen(uikit::RectTransform* parent);
