/*
 * Runs the chest screen: the score fills a stored progress bar, and a full bar offers a theme in
 * return for a rewarded video. Show waits, then ShowProgressPanel saves and animates the bar; a
 * partial bar closes, a full one leads to Collect or Skip. A completed video goes through Open and
 * OnFlashShown to Close, and Finish runs the caller's callback. ShowForced joins at the collect
 * stage and opens without a video. Delayed callbacks hold a Handle and test it, since the screen
 * may be gone by then.
 */
#include "ui/screens/UIChest.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "ads/Ads.h"
#include "ads/RewardedPlacements.h"
#include "config/FlexValues.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "frame/EngineEventsHelper.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameMode.h"
#include "render/ui/UITweens.h"
#include "storage/DataStorage.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "tween/TransformTweens.h"
#include "tween/Tweens.h"

using engine::Handle;
using engine::Vector2;
using engine::Vector3;
using Zentro::DataStorage;

namespace {

void SetObjectActive(engine::Component* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

bool AnyChestThemeUnlocked() {
    // Without a theme manager the answer is false, so NextProgress treats the player as still
    // working on the first chest.
    if (!ThemeManager::main) return false;
    const auto& chest = ThemeManager::main->packsChest;
    return std::any_of(chest.begin(), chest.end(), [](ShapePack* pack) { return pack->unlocked(); });
}

bool VideoPossible() {
    return Zentro::Ads::Ads::GetAvailabilityRewardedVideo() && engine::Device::Instance().IsNetworkReachable();
}

}  // namespace

// Returns the new bar position in 0..1. While no chest theme is unlocked the score is ignored: 0
// goes to 0.8, and the next game takes 0.8 to 1. After that the score counts as a share of the
// threshold, so 0.5 stored with 300 points of 1000 gives 0.8.
float UIChest::NextProgress(float stored, int score, bool chestThemeUnlocked, bool videoPossible, int threshold) {
    float next = stored;
    // The limit lies just under the 0.8 set below, so a stored 0.8 falls through to the branch
    // that fills the bar.
    if (!chestThemeUnlocked && next < 0.79f) {
        next = 0.8f;  // the very first chest is most of the way there after one game
    } else if (!chestThemeUnlocked) {
        next = 1.0f;
    } else if (threshold <= 0) {
        next = 1.0f;
    } else {
        next += static_cast<float>(score) / static_cast<float>(threshold);
    }
    // The video matters only near the top. With 0.8 stored and 1.0 reached, the bar fills if a
    // video is possible and otherwise stops at 0.8 + 0.2 * 0.5 = 0.9; a result under 0.9 is the
    // same either way.
    if (videoPossible) {
        next = std::min(next, 1.0f);
    } else if (next >= 0.9f) {
        // Without a video to open it the bar only closes half the remaining gap.
        next = std::min(next, stored + (1.0f - stored) * 0.5f);
    } else {
        next = std::min(next, 1.0f);
    }
    // A negative score can pull the sum below zero: 0.1 stored with -200 of 1000 would give -0.1.
    return std::max(next, 0.0f);
}

// Chests count from 1, and those past the end of the list use its last entry: with {100, 200,
// 300}, chest 1 needs 100 and chest 5 needs 300. An empty list gives 0, which AddScore warns about
// and NextProgress treats as a full bar.
int UIChest::ThresholdFor(const std::vector<int>& thresholds, int currentChest) {
    if (thresholds.empty()) return 0;
    const size_t index = static_cast<size_t>(std::max(currentChest - 1, 0));
    return thresholds[std::min(index, thresholds.size() - 1)];
}

// Reads integers separated by semicolons. "10;;20x;30" gives 10 and 30: the empty entry is passed
// over silently and 20x is dropped with a warning.
std::vector<int> UIChest::ParseScores(std::string_view text) {
    std::vector<int> scores;
    size_t start = 0;
    while (start <= text.size()) {
        // With no further semicolon, find returns npos and the minimum turns that into the end of
        // the text; start then moves past the end and the loop stops.
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        if (!entry.empty()) {
            int value = 0;
            auto [rest, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
            // The number must use up the whole entry, since from_chars would accept the 20 in
            // "20x". An overflowing value fails through error.
            if (error == std::errc() && rest == entry.data() + entry.size()) {
                scores.push_back(value);
            } else {
                engine::Log::Warning("UIChest: \"scoreForChests\" entry \"" + std::string(entry) +
                                     "\" is not an integer; it is left out");
            }
        }
        start = end + 1;
    }
    return scores;
}

// Counts as visible while the presenter is still moving, even if the object itself is switched
// off.
bool UIChest::isVisible() const {
    return gameObject()->activeSelf() || (presenter && presenter->inProgress());
}

void UIChest::Awake() {
    const std::string remote = Zentro::FlexValues::GetString("scoreForChests", "");
    if (!remote.empty()) {
        std::vector<int> parsed = ParseScores(remote);
        // Replaces the list only if at least one entry was readable; otherwise the thresholds
        // already there stay.
        if (!parsed.empty()) scoresForChests = std::move(parsed);
    }
    const int pictures = static_cast<int>(chestSprites.size());
    const int fallback = pictures > 0 ? ThemeManager::random().Next(0, pictures) : 0;
    currentChestSprite = DataStorage::GetInt(KEY_CURRENT_CHEST_SPRITE, false, fallback);
    // The maximum with 1 lets index 0 pass when there are no pictures at all, so that case gives
    // no warning.
    if (currentChestSprite < 0 || currentChestSprite >= std::max(pictures, 1)) {
        engine::Log::Warning("UIChest: stored chest picture " + std::to_string(currentChestSprite) +
                             " is not among the pictures; a random one is used");
        currentChestSprite = fallback;
    }
    // Written back so that a picture drawn at random is the one found next time.
    DataStorage::SetInt(KEY_CURRENT_CHEST_SPRITE, currentChestSprite, false);
    ShowChestSprite();

    gameObject()->SetActive(false);
    if (buttonCollect) buttonCollect->onClick.Add(this, &UIChest::Collect);
    if (buttonSkip) buttonSkip->onClick.Add(this, &UIChest::OnSkipPressed);
}

// Leaves the button alone during a collect; otherwise the next frame could enable it again after
// Collect had switched it off.
void UIChest::Update() {
    // The collect button greys out while no video could be shown.
    if (buttonCollect && !collecting_) buttonCollect->interactable = VideoPossible();
}

void UIChest::OnDestroy() {
    // This routine runs on the engine's runner and not on the component, so it is stopped by hand
    // here.
    showRoutine_.Stop();
    chestSeq.Kill();
}

void UIChest::Show(int score, Callback completeAction, float delay) {
    if (congratsCanvasGroup) congratsCanvasGroup->SetShown(false);
    // ShowForced switches both buttons off, so an ordinary show has to bring them back.
    SetObjectActive(buttonSkip, true);
    SetObjectActive(buttonCollect, true);
    // A show still waiting out its delay is dropped here, and its completeAction does not run.
    showRoutine_.Stop();
    // The screen itself is inactive while it waits, so the routine runs on the engine's runner.
    showRoutine_ = engine::Routines::Start(ShowRoutine(Handle<UIChest>(this), score, std::move(completeAction), delay));
}

engine::Routine UIChest::ShowRoutine(Handle<UIChest> self, int score, Callback completeAction, float delay) {
    ResetForShow();
    const double start = engine::Time::timeAsDouble();
    while (engine::Time::timeAsDouble() - start < delay) {
        co_await engine::NextFrame{};
        // The screen may have been destroyed during the wait, so this test comes before any member
        // is used again.
        if (!self) co_return;
        if (engine::Input::GetMouseButtonDown(0)) break;
    }
    // With no chest theme left to unlock the screen stays hidden and the caller is answered at
    // once.
    if (ThemeManager::themesToUnlockChest() == 0) {
        if (completeAction) completeAction();
        co_return;
    }
    collecting_ = false;
    closing_ = false;
    if (buttonCollect) buttonCollect->interactable = true;
    onComplete = std::move(completeAction);
    float stored = DataStorage::GetFloat(KEY_PROGRESS, false, 0.0f);
    // NaN fails both range comparisons, so it has to be caught by isfinite.
    if (!std::isfinite(stored) || stored < 0.0f || stored > 1.0f) {
        engine::Log::Warning("UIChest: stored progress " + std::to_string(stored) + " is outside 0..1; 0 is used");
        stored = 0.0f;
    }
    if (imageProgress) imageProgress->fillAmount = stored;
    progress = stored;
    // Sets progress to the new value while the bar still shows the stored one; ShowProgressPanel
    // later animates from one to the other.
    AddScore(score, stored);
    if (progressTextField) progressTextField->text = "+" + std::to_string(score);
    engine::Log::Record("screen: chest shown");
    gameObject()->SetActive(true);
    if (presenter) {
        presenter->Show([self, stored] {
            if (self) self->ShowProgressPanel(stored);
        });
    } else {
        ShowProgressPanel(stored);
    }
}

void UIChest::ResetForShow() {
    SetObjectActive(panelCollect, false);
    SetObjectActive(panelProgress, false);
    gameObject()->SetActive(false);
    SetObjectActive(chestImage, false);
    SetObjectActive(whiteFadeRT, false);
    // Open leaves this spot enlarged to 3 and Close shrinks it to 0, so the scale has to be reset
    // for the next show.
    if (bigChestRT) bigChestRT->transform()->SetLocalScale(Vector3::one());
}

void UIChest::AddScore(int score, float stored) {
    const int threshold = ThresholdFor(scoresForChests, currentChest);
    if (threshold <= 0) {
        engine::Log::Warning("UIChest: no positive score threshold for chest " + std::to_string(currentChest) +
                             "; the bar fills");
    }
    progress = NextProgress(stored, score, AnyChestThemeUnlocked(), VideoPossible(), threshold);
}

void UIChest::ShowProgressPanel(float stored) {
    SetChestOnSpot(smallChestRT, false);
    SetObjectActive(chestImage, true);
    SetObjectActive(panelProgress, true);
    if (presenterProgress) presenterProgress->Show(nullptr);
    if (imageProgress) imageProgress->fillAmount = stored;
    engine::Log::Record("screen: chest progress shown");
    Handle<UIChest> self(this);
    // The margin lets a float sum that ends a hair short of 1 still count as full.
    const bool full = progress > 0.99999f;
    // Saved before the animation, so leaving halfway keeps the score. A full bar is stored as 0
    // right away, which means the next chest starts empty whether this one is opened or skipped.
    DataStorage::SetFloat(KEY_PROGRESS, full ? 0.0f : progress, false);
    DataStorage::Save(true);
    uikit::DOFillAmount(imageProgress, progress, 1.0f)
        .SetDelay(0.2f)
        .SetEase(tween::Ease::InSine)
        .OnComplete([self, full] {
            if (!self) return;
            if (full) {
                self->OnProgressFilled();
            } else if (self->presenterProgress) {
                self->presenterProgress->Hide([self] { if (self) self->Close(false); });
            } else {
                self->Close(false);
            }
        });
}

void UIChest::OnProgressFilled() {
    Handle<UIChest> self(this);
    tween::DOPunchRotation(chestImgRT ? chestImgRT->transform() : nullptr, {0, 0, 10}, 1.0f, 10, 1.0f)
        .SetDelay(0.2f)
        .OnComplete([self] {
            if (!self) return;
            if (self->presenterProgress) self->presenterProgress->Hide(nullptr);
            SetObjectActive(self->panelProgress, false);
            SetObjectActive(self->panelCollect, true);
            self->MoveChestToBigSpot(1.0f);
            engine::Log::Record("screen: chest full, collect offered");
            if (self->presenterCollect) {
                self->presenterCollect->Show([self] { if (self) self->StartIdle(); });
            } else {
                self->StartIdle();
            }
        });
}

// The chest is first moved under the big spot without any visible jump, then slides to the spot's
// centre and grows or shrinks to scale 1.
void UIChest::MoveChestToBigSpot(float duration) {
    SetChestOnSpot(bigChestRT, true);
    if (!chestImgRT) return;
    uikit::DOAnchorPos(chestImgRT, Vector2{0, 0}, duration).SetEase(tween::Ease::OutBack);
    tween::DOScale(chestImgRT->transform(), 1.0f, duration).SetEase(tween::Ease::OutBack);
}

// Puts the chest under another parent. With keepScreenPlace false it ends up centred, upright and
// at scale 1; with true, position and scale are then worked out again so that it looks unmoved.
void UIChest::SetChestOnSpot(uikit::RectTransform* spot, bool keepScreenPlace) {
    if (!spot || !chestImgRT) return;
    uikit::RectTransform* chest = chestImgRT;
    // Measured before the change of parent, because the local values below are reset and the old
    // place could not be recovered.
    const render::Rect before = chest->screenRect();
    const Vector2 centre{before.x + before.width * 0.5f, before.y + before.height * 0.5f};
    const float scaleBefore = chest->screenScale();
    chest->transform()->SetParent(spot->transform(), false);
    chest->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    chest->anchoredPosition = {0, 0};
    chest->transform()->SetLocalScale(Vector3::one());
    chest->transform()->SetLocalEulerAngles(Vector3::zero());
    if (!keepScreenPlace) return;
    const render::Rect local = spot->rect();
    const Vector2 inSpot = spot->ScreenToLocal(centre);
    // With centred anchors the position counts from the middle of the spot. If the spot's
    // rectangle runs from 0 to 400 and the old centre falls at 250, the chest is placed at 250 -
    // 200 = 50.
    chest->anchoredPosition = {inSpot.x - (local.x + local.width * 0.5f), inSpot.y - (local.y + local.height * 0.5f)};
    const float scaleNow = chest->screenScale();
    // The local scale is 1 here, so scaleNow comes from the new parents alone. A chest drawn at
    // 0.5 under a spot drawn at 1 gets 0.5; a spot scaled to 0 is passed over, as it would be the
    // divisor.
    if (scaleNow > 0.0f) chest->transform()->SetLocalScale(Vector3::one() * (scaleBefore / scaleNow));
}

void UIChest::StartIdle() {
    KillIdle(false);
    if (!chestImgRT) return;
    engine::Transform* chest = chestImgRT->transform();
    const Vector2 rest = chestImgRT->anchoredPosition;
    chestSeq = tween::NewSequence();
    // One round lasts 2.1 seconds: a rest of 1.1, then a one-second wobble, during which the chest
    // rises from 1.1 to 1.5 and comes down again by 1.9.
    chestSeq.AppendInterval(1.1f)
        .Append(tween::DOPunchRotation(chest, {0, 0, 5}, 1.0f, 10, 1.0f))
        .Insert(1.1f, uikit::DOAnchorPos(chestImgRT, rest + Vector2{0, 30}, 0.4f).SetEase(tween::Ease::OutCirc))
        .Insert(1.5f, uikit::DOAnchorPos(chestImgRT, rest, 0.4f).SetEase(tween::Ease::OutCirc))
        .SetLoops(tween::kInfiniteLoops);
}

// With complete false the chest stays wherever the loop had it. With true it goes back upright to
// the centre, which Open needs before it starts shaking the chest.
void UIChest::KillIdle(bool complete) {
    if (!chestSeq.IsActive()) return;
    chestSeq.Kill();
    // An endless loop has no end to jump to: its end pose is the chest at rest.
    if (complete && chestImgRT) {
        chestImgRT->transform()->SetLocalEulerAngles(Vector3::zero());
        chestImgRT->anchoredPosition = {0, 0};
    }
}

// Presses are refused once a collect or a close has begun and while the collect panel is still
// moving, so one offer cannot be answered twice.
bool UIChest::AnswersPresses() const {
    return !collecting_ && !closing_ && !(presenterCollect && presenterCollect->inProgress());
}

void UIChest::Collect() {
    if (!AnswersPresses()) return;
    // Stays set until the next show, so neither button answers while the video is pending.
    collecting_ = true;
    if (buttonCollect) buttonCollect->interactable = false;
    Handle<UIChest> self(this);
    Zentro::Ads::Ads::GetRewardedVideo(Zentro::Ads::RewardedPlacements::CHEST_COLLECT)
        ->OnCompleted([self] {
            Zentro::EngineEventsHelper::CallOnMainThread([self] { if (self) self->Open(); });
        })
        .OnFailed([self](bool) {
            Zentro::EngineEventsHelper::CallOnMainThread([self] { if (self) self->Skip(); });
        })
        .Start();
}

void UIChest::OnSkipPressed() {
    // The test is made here and not in Skip, because a failed video calls Skip while collecting_
    // is still set and must get through.
    if (AnswersPresses()) Skip();
}

void UIChest::Skip() {
    closing_ = true;
    Handle<UIChest> self(this);
    if (presenterCollect) {
        presenterCollect->Hide([self] { if (self) self->Close(false); });
    } else {
        Close(false);
    }
}

void UIChest::Open() {
    collecting_ = true;
    // The theme is unlocked before the animation starts, and the pointer is null if there was none
    // left. Selecting it and saving wait for OnFlashShown.
    ShapePack* pack = ThemeManager::UnlockRandomThemeChest();
    KillIdle(true);
    // Without the chest's rectangles there is nothing to animate, so the flow goes straight to the
    // step after the flash.
    if (!chestImgRT || !bigChestRT) return OnFlashShown(pack);
    tween::DOShakeScale(chestImgRT->transform(), 1.1f, 0.1f, 60, 90.0f, true).SetDelay(0.2f);
    Handle<UIChest> self(this);
    Handle<ShapePack> unlocked(pack);
    // The spot shrinks to 0.7 over 1.3 seconds, the white fade starts at that moment, and the spot
    // then swells to 3 by 1.6 seconds.
    tween::NewSequence()
        .Append(tween::DOScale(bigChestRT->transform(), 0.7f, 1.3f).SetEase(tween::Ease::OutExpo))
        .AppendCallback([self, unlocked] {
            if (!self) return;
            SetObjectActive(self->whiteFadeRT, true);
            if (self->whiteFade) {
                self->whiteFade->Show([self, unlocked] { if (self) self->OnFlashShown(unlocked.get()); });
            } else {
                self->OnFlashShown(unlocked.get());
            }
        })
        .Append(tween::DOScale(bigChestRT->transform(), 3.0f, 0.3f).SetEase(tween::Ease::OutExpo));
}

void UIChest::OnFlashShown(ShapePack* pack) {
    if (pack) {
        // Selects the new theme, so it has to come before the new level is created and the theme
        // is animated below.
        UnlockBookkeeping(pack);
    } else {
        engine::Log::Warning("UIChest: the chest was opened with every chest theme already unlocked");
    }
    if (whiteFade) whiteFade->Hide(nullptr);
    // Hides the chest by scale alone, so afterCollectHidden can change its picture unseen.
    if (chestImgRT) chestImgRT->transform()->SetLocalScale(Vector3::zero());
    if (GameplayManager* gameplay = GameplayManager::main) {
        if (GameMode* mode = gameplay->gameModeActive.get()) mode->CreateNewLevel();
        gameplay->SetDefaultView(false);
        gameplay->AnimateNewTheme();
    }
    Handle<UIChest> self(this);
    const bool congratulation = pack != nullptr;
    auto afterCollectHidden = [self, congratulation] {
        if (!self) return;
        self->ShowChestSprite();
        if (self->presenter) self->presenter->Hide(nullptr);
        // The outer presenter starts hiding first; Close follows three seconds later and
        // congratulates only if a theme was really unlocked.
        tween::DelayedCall(3.0f, [self, congratulation] { if (self) self->Close(congratulation); }, true);
    };
    if (presenterCollect) {
        presenterCollect->Hide(afterCollectHidden);
    } else {
        afterCollectHidden();
    }
}

void UIChest::UnlockBookkeeping(ShapePack* pack) {
    ThemeManager::SelectTheme(pack);
    // Moves ThresholdFor on to the next entry, so the following chest is measured against its own
    // threshold.
    ++currentChest;
    DataStorage::SetInt(KEY_CURRENT_CHEST, currentChest, false);
    PickNewChestSprite();
    DataStorage::SetInt(KEY_CURRENT_CHEST_SPRITE, currentChestSprite, false);
    DataStorage::Save(true);
}

void UIChest::PickNewChestSprite() {
    const int pictures = static_cast<int>(chestSprites.size());
    if (pictures < 2) return;  // nothing else to pick: the same picture stays
    const int offset = ThemeManager::random().Next(1, pictures);
    // An offset from 1 to pictures - 1 cannot lead back to the same picture: with 5 pictures,
    // number 3 and offset 4 give 7 % 5 = 2.
    currentChestSprite = (currentChestSprite + offset) % pictures;
}

void UIChest::ShowChestSprite() {
    if (!chestImage || chestSprites.empty()) return;
    chestImage->SetLook(chestSprites[static_cast<size_t>(std::clamp(currentChestSprite, 0,
                                                                     static_cast<int>(chestSprites.size()) - 1))]);
}

void UIChest::Close(bool congratulation) {
    KillIdle(false);
    if (bigChestRT) tween::DOScale(bigChestRT->transform(), 0.0f, 0.15f).SetEase(tween::Ease::InBack);
    // Without a congratulation the screen finishes at once; with one, Finish waits 0.3 + 1.0 + 0.3
    // = 1.6 seconds.
    if (!congratulation || !congratsCanvasGroup) {
        Finish();
        return;
    }
    Handle<UIChest> self(this);
    congratsCanvasGroup->gameObject()->SetActive(true);
    tween::NewSequence()
        .Append(uikit::DOFade(congratsCanvasGroup.get(), 1.0f, 0.3f))
        .AppendInterval(1.0f)
        .Append(uikit::DOFade(congratsCanvasGroup.get(), 0.0f, 0.3f))
        .AppendCallback([self] { if (self) self->Finish(); });
}

void UIChest::Finish() {
    engine::Log::Record("screen: chest closed");
    Callback complete = std::move(onComplete);
    // Cleared by hand, as a moved-from callback need not be empty, so a second Finish does not
    // call it again. The caller is told before the screen has hidden.
    onComplete = nullptr;
    if (complete) complete();
    Handle<UIChest> self(this);
    auto deactivate = [self] {
        if (self) self->gameObject()->SetActive(false);
    };
    if (presenter) {
        presenter->Hide(deactivate);
    } else {
        deactivate();
    }
}

void UIChest::ShowForced(Callback complete) {
    showRoutine_.Stop();
    // Set from the start, so presses are refused and Update leaves the collect button alone. The
    // stored progress is not touched on this path.
    collecting_ = true;
    closing_ = false;
    onComplete = std::move(complete);
    if (congratsCanvasGroup) congratsCanvasGroup->SetShown(false);
    SetObjectActive(buttonSkip, false);
    SetObjectActive(buttonCollect, false);
    ResetForShow();
    progress = 1.0f;
    if (progressTextField) progressTextField->text.clear();

    gameObject()->SetActive(true);
    SetObjectActive(chestImage, true);
    // Placed on the small spot first, so the move to the big one has somewhere to start from.
    SetChestOnSpot(smallChestRT, false);
    SetObjectActive(panelCollect, true);
    MoveChestToBigSpot(1.0f);
    Handle<UIChest> self(this);
    auto whenShown = [self] {
        if (!self) return;
        // Open calls KillIdle(true), which returns early if no idle loop is active. Starting the
        // loop first makes that call set the chest upright and centred.
        self->StartIdle();
        self->Open();
    };
    if (presenterCollect) {
        presenterCollect->Show(whenShown);
    } else {
        whenShown();
    }
}
