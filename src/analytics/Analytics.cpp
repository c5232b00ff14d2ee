/*
 * Fans analytics calls out to a shared list of connected systems. Sends, parameter changes,
 * flushes and resets go through one helper that takes the recursive lock, copies the list and
 * contains each system's exceptions. Connecting a system or making any such call also subscribes
 * the hub to consent changes, which are passed on to the systems and followed by a flush.
 */
#include "analytics/Analytics.h"

#include <algorithm>
#include <exception>

#include "engine/Assert.h"
#include "engine/Log.h"

namespace Zentro::Analytics {

std::recursive_mutex& Analytics::lockObj() {
    static std::recursive_mutex lock;
    return lock;
}

Analytics::SystemList& Analytics::systems() {
    static SystemList list;
    return list;
}

void Analytics::EnsureSubscribedToConsent() {
    // The flag lives as long as the process and a run-state reset leaves it alone, so the handler
    // is added once and each change is handled once.
    static std::once_flag subscribed;
    std::call_once(subscribed, [] { GDPR::onConsentStateChanged.Add(&Analytics::OnConsentStateChanged); });
}

void Analytics::LogSystemError(std::string_view operation, std::string_view what) {
    engine::Log::Exception("Analytics." + std::string(operation) + ": a system failed: " + std::string(what));
}

template <class Call>
void Analytics::ForEachSystem(std::string_view operation, Call call) {
    EnsureSubscribedToConsent();
    std::lock_guard lock(lockObj());
    // The copied shared pointers also keep each system alive if a call clears the list during the
    // walk.
    SystemList snapshot = systems();
    for (const auto& system : snapshot) {
        try {
            call(*system);
        } catch (const std::exception& error) {
            LogSystemError(operation, error.what());
        } catch (...) {
            LogSystemError(operation, "unknown error");
        }
    }
}

void Analytics::Connect(std::shared_ptr<IAnalyticsSystem> system) {
    ENGINE_ASSERT(system != nullptr, "Analytics.Connect needs a system; a null one was given");
    EnsureSubscribedToConsent();
    std::lock_guard lock(lockObj());
    auto& list = systems();
    if (std::find(list.begin(), list.end(), system) != list.end()) {
        engine::Log::Warning("Analytics.Connect: the system is already connected");
        return;
    }
    try {
        // Runs before the system is listed, so events sent from inside its Init do not reach it.
        // The consent state is handed over under the same lock, so a change on another thread is
        // delivered either before this or after the system has been appended.
        system->Init(getUserId());
        system->OnConsentStateChanged(GDPR::state());
    } catch (const std::exception& error) {
        LogSystemError("Connect", error.what());
        return;
    } catch (...) {
        LogSystemError("Connect", "unknown error");
        return;
    }
    list.push_back(std::move(system));
}

void Analytics::AddParameter(const std::string& key, const AnalyticsValue& value) {
    ForEachSystem("AddParameter", [&](IAnalyticsSystem& system) { system.AddParameter(key, value); });
}

void Analytics::RemoveParameter(const std::string& key) {
    ForEachSystem("RemoveParameter", [&](IAnalyticsSystem& system) { system.RemoveParameter(key); });
}

bool Analytics::IsEventNameValid(std::string_view name) {
    if (!name.empty()) return true;
    engine::Log::Error("Event name is empty!");
    return false;
}

AnalyticsData Analytics::WithSessionAndGame(const AnalyticsData& data) {
    AnalyticsData copy = data;
    // A value already present wins: with "session_id" 7 in the data and a provider now answering
    // 9, the event keeps 7. Replayed events rely on this to keep their stored numbers.
    if (!copy.contains(KEY_SESSION_ID)) copy.emplace(KEY_SESSION_ID, getSessionId());
    if (!copy.contains(KEY_GAME_ID)) copy.emplace(KEY_GAME_ID, getGameId());
    return copy;
}

void Analytics::SendEvent(const std::string& name, const AnalyticsData& data) {
    if (!IsEventNameValid(name)) return;
    // One copy for all: every system receives the same numbers even if a provider
    // changes meanwhile. The providers run before the lock is taken, since they read
    // game state that may have locks of its own.
    const AnalyticsData copy = WithSessionAndGame(data);
    ForEachSystem("SendEvent", [&](IAnalyticsSystem& system) { system.SendEvent(name, copy); });
}

void Analytics::SendEvent(const AnalyticsEvent& analyticsEvent) {
    if (!IsEventNameValid(analyticsEvent.name)) return;
    ForEachSystem("SendEvent", [&](IAnalyticsSystem& system) { system.SendEvent(analyticsEvent); });
}

void Analytics::Flush() {
    ForEachSystem("Flush", [](IAnalyticsSystem& system) { system.Flush(); });
}

void Analytics::Reset() {
    ForEachSystem("Reset", [](IAnalyticsSystem& system) { system.Reset(); });
}

void Analytics::OnConsentStateChanged(GDPR::State state) {
    // Held across both walks so no other thread's event falls between them. The state must go
    // first, because a system's flush may depend on it: the local buffer sends nothing until it
    // has seen the accepted state. The helper locks again, which the recursive mutex allows.
    std::lock_guard lock(lockObj());
    ForEachSystem("OnConsentStateChanged", [state](IAnalyticsSystem& system) { system.OnConsentStateChanged(state); });
    Flush();
}

void Analytics::ResetRunState() {
    std::lock_guard lock(lockObj());
    systems().clear();
    getUserId.Reset();
    getSessionId.Reset();
    getGameId.Reset();
}

}  // namespace Zentro::Analytics
