#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/RoutineRunner.h"
#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIGroup.h"
#include "tween/Tween.h"
#include "ui/presenters/PresenterRef.h"
#include "ui/screens/ChestPicture.h"

class ShapePack;

// The chest after a lost game: the game's score fills a bar kept between games; a
// full bar offers the chest for a rewarded video, and opening it unlocks, equips and
// shows a random chest theme. Also opens a free chest on request.
class UIChest : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr const char* KEY_PROGRESS = "UIChest.KEY_PROGRESS";
    static constexpr const char* KEY_CURRENT_CHEST = "UIChest.CURRENT_CHEST";
    static constexpr const char* KEY_CURRENT_CHEST_SPRITE = "UIChest.CURRENT_CHEST_SPRITE";

    engine::Handle<uikit::Image> imageProgress;
    engine::Handle<uikit::Label> progressTextField;
    Zentro::UIKit::PresenterRef presenter;
    Zentro::UIKit::PresenterRef presenterProgress;
    Zentro::UIKit::PresenterRef presenterCollect;
    engine::Handle<uikit::Button> buttonCollect;
    engine::Handle<uikit::Button> buttonSkip;
    std::vector<ChestLook> chestSprites;
    engine::Handle<ChestPicture> chestImage;
    std::vector<int> scoresForChests;
    engine::Handle<uikit::RectTransform> bigChestRT;
    engine::Handle<uikit::RectTransform> smallChestRT;
    Zentro::UIKit::PresenterRef whiteFade;
    engine::Handle<uikit::UIGroup> congratsCanvasGroup;
    engine::Handle<uikit::RectTransform> chestImgRT;
    int currentChestSprite = 0;
    int currentChest = 0;
    float progress = 0.0f;
    tween::Sequence chestSeq;
    Callback onComplete;
    // The objects the presenters above animate, which the screen switches on and off.
    engine::Handle<uikit::RectTransform> panelProgress;
    engine::Handle<uikit::RectTransform> panelCollect;
    engine::Handle<uikit::RectTransform> whiteFadeRT;

    // The screen is active or its presenter is still animating.
    bool isVisible() const;

    void Show(int score, Callback completeAction, float delay);
    void ShowForced(Callback complete);

    // The bar after a game. A threshold of 0 or less fills the bar rather than dividing by it.
    static float NextProgress(float stored, int score, bool chestThemeUnlocked, bool videoPossible, int threshold);
    // thresholds[max(currentChest - 1, 0)]; past the list the last entry holds, and an
    // empty list answers 0 (a bar that fills at once).
    static int ThresholdFor(const std::vector<int>& thresholds, int currentChest);
    // "1000;2000;;3000" → {1000, 2000, 3000}; entries that are not integers are logged and dropped.
    static std::vector<int> ParseScores(std::string_view text);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ShowRoutine(engine::Handle<UIChest> self, int score, Callback completeAction, float delay);
    void ResetForShow();
    void AddScore(int score, float stored);
    void ShowProgressPanel(float stored);
    void OnProgressFilled();
    void MoveChestToBigSpot(float duration);
    void StartIdle();
    void KillIdle(bool complete);
    bool AnswersPresses() const;
    void Collect();
    void OnSkipPressed();
    void Skip();
    void Open();
    void OnFlashShown(ShapePack* pack);
    void UnlockBookkeeping(ShapePack* pack);
    void Close(bool congratulation);
    void Finish();
    void SetChestOnSpot(uikit::RectTransform* spot, bool keepScreenPlace);
    void PickNewChestSprite();
    void ShowChestSprite();

    engine::RoutineHandle showRoutine_;
    // A video is on its way or the chest is opening; a skip or a close has begun.
    bool collecting_ = false;
    bool closing_ = false;
};

// The chest screen's tree under parent, filling it: a dimmed backdrop, the progress
// panel (score text, the bar and the small chest), the collect panel (the large chest
// with its collect and skip buttons), the congratulation and the white flash. The
// screen object is left inactive, as the screen keeps itself until shown.
UIChest* BuildChestScreen(uikit::RectTransform* parent);
