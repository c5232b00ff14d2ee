/*
 * Runs one rewarded request from Start to a single outcome. Start picks a source, ShowWith hands
 * it relays tagged with the current show number, and Complete, Fail or Stop ends the request by
 * calling Clean and then running the callbacks it returned. Clean changes the number, so an answer
 * tagged with the old one no longer matches. Availability and bid are read from the queue without
 * changing it.
 */
#include "ads/ImpressionRewardedVideo.h"

#include <algorithm>
#include <utility>

#include "ads/SafeInvoke.h"

namespace Zentro::Ads {

std::shared_ptr<ImpressionRewardedVideo> ImpressionRewardedVideo::Create(std::vector<RewardedVideo> candidates,
                                                                         std::string placement,
                                                                         AnalyticsParams analyticsParams) {
    // The constructor is private, so make_shared cannot reach it. The impression has to be owned
    // by a shared_ptr before Start or Stop calls shared_from_this.
    return std::shared_ptr<ImpressionRewardedVideo>(
        new ImpressionRewardedVideo(std::move(candidates), std::move(placement), std::move(analyticsParams)));
}

ImpressionRewardedVideo::ImpressionRewardedVideo(std::vector<RewardedVideo> candidates, std::string placement,
                                                 AnalyticsParams analyticsParams)
    : candidates_(candidates.begin(), candidates.end()),
      placement_(std::move(placement)),
      analyticsParams_(std::move(analyticsParams)) {
    // available, bid and TakeAvailableCandidate dereference the candidates without a check, so
    // null ones must go here.
    std::erase(candidates_, nullptr);
}

bool ImpressionRewardedVideo::available() const {
    return std::any_of(candidates_.begin(), candidates_.end(),
                       [](const RewardedVideo& video) { return video->isAvailable(); });
}

double ImpressionRewardedVideo::bid() const {
    auto found = std::find_if(candidates_.begin(), candidates_.end(),
                              [](const RewardedVideo& video) { return video->isAvailable(); });
    // The bid is that of the first ready source, the one Start would take now, not the highest in
    // the queue.
    return found == candidates_.end() ? 0.0 : (*found)->bid();
}

IImpression& ImpressionRewardedVideo::OnCompleted(AdCallback callback) {
    if (callback) callbacks_.completed.push_back(std::move(callback));
    return *this;
}

IImpression& ImpressionRewardedVideo::OnFailed(AdFailedCallback callback) {
    if (callback) callbacks_.failed.push_back(std::move(callback));
    return *this;
}

IImpression& ImpressionRewardedVideo::OnShown(AdCallback callback) {
    if (callback) callbacks_.shown.push_back(std::move(callback));
    return *this;
}

IImpression& ImpressionRewardedVideo::OnShow(AdCallback callback) {
    if (callback) callbacks_.show.push_back(std::move(callback));
    return *this;
}

ImpressionRewardedVideo::RewardedVideo ImpressionRewardedVideo::TakeAvailableCandidate() {
    // Sources passed over are dropped for good, even if they become ready later: with the first of
    // three not ready and the second ready, the second is returned and only the third stays
    // queued.
    while (!candidates_.empty()) {
        RewardedVideo candidate = std::move(candidates_.front());
        candidates_.pop_front();
        if (candidate->isAvailable()) return candidate;
    }
    return nullptr;
}

IImpression& ImpressionRewardedVideo::Start() {
    // Held across the call: a source may answer synchronously, and the last owner of
    // this impression may be that answer's callback.
    auto self = shared_from_this();
    if (current_ != nullptr) {
        engine::Log::Warning("ImpressionRewardedVideo \"" + placement_ + "\": Start while already showing ignored");
        return *this;
    }
    if (RewardedVideo source = TakeAvailableCandidate()) {
        ShowWith(source);
    } else {
        Callbacks ended = Clean();
        SafeInvokeAll("ImpressionRewardedVideo onFailed", ended.failed, false);
    }
    return *this;
}

void ImpressionRewardedVideo::ShowWith(const RewardedVideo& source) {
    current_ = source;
    // The source and the number are set before Show, because an answer given inside that call is
    // checked against both.
    uint64_t show = ++showNumber_;
    // The relays keep the impression alive until the source answers.
    auto self = shared_from_this();
    source->Show(
        placement_, [self, show] { if (self->showNumber_ == show) self->RunShow(); },
        [self, show] { self->Shown(show); }, [self, show] { self->Complete(show); },
        [self, show](bool closed) { self->Fail(show, closed); }, analyticsParams_);
}

void ImpressionRewardedVideo::RunShow() { SafeInvokeAll("ImpressionRewardedVideo onShow", callbacks_.show); }

void ImpressionRewardedVideo::Shown(uint64_t show) {
    if (show != showNumber_ || current_ == nullptr) return;
    // Runs on a copy, because a callback may call Stop, which empties callbacks_.
    auto shown = callbacks_.shown;
    SafeInvokeAll("ImpressionRewardedVideo onShown", shown);
}

void ImpressionRewardedVideo::Complete(uint64_t show) {
    // With show 1 running, the first answer makes Clean move the number to 2, so a second answer
    // still carrying 1 returns here.
    if (show != showNumber_ || current_ == nullptr) return;
    Callbacks ended = Clean();
    SafeInvokeAll("ImpressionRewardedVideo onCompleted", ended.completed);
}

void ImpressionRewardedVideo::Fail(uint64_t show, bool closed) {
    if (show != showNumber_ || current_ == nullptr) return;
    Callbacks ended = Clean();
    SafeInvokeAll("ImpressionRewardedVideo onFailed", ended.failed, closed);
}

void ImpressionRewardedVideo::Stop() {
    auto self = shared_from_this();
    // Copied before Clean sets current_ to null. Stop before Start finds no source here and still
    // runs onFailed(true); a second Stop finds the callbacks already taken.
    RewardedVideo source = current_;
    candidates_.clear();
    Callbacks ended = Clean();
    // After Clean: a source that answers its own Stop with a failure finds the show over.
    if (source != nullptr) source->Stop();
    SafeInvokeAll("ImpressionRewardedVideo onFailed", ended.failed, true);
}

ImpressionRewardedVideo::Callbacks ImpressionRewardedVideo::Clean() {
    current_ = nullptr;
    ++showNumber_;
    return std::exchange(callbacks_, Callbacks{});
}

}  // namespace Zentro::Ads
