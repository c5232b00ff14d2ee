/*
 * A test double for the analytics interface that lets a test check which calls arrived, in what
 * order, and which events got through. Every override goes through Note, which writes the journal
 * line and may then throw; both SendEvent overloads go on to Keep, which decides whether the event
 * is stored. Consent changes set the state that Keep reads. Several systems given one journal show
 * their calls interleaved, told apart by label.
 */
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/IAnalyticsSystem.h"

namespace analytics_test {

using Zentro::GDPR;
using Zentro::Analytics::AnalyticsData;
using Zentro::Analytics::AnalyticsEvent;
using Zentro::Analytics::AnalyticsValue;

struct ReceivedEvent {
    std::string name;
    AnalyticsData data;
    // True for the overload taking an AnalyticsEvent. It counts in the comparison, so equal name
    // and data sent by the other overload still differ.
    bool asObject = false;
    bool operator==(const ReceivedEvent&) const = default;
};

// A system that notes every call in a shared journal ("label.Call:argument") and
// keeps the events it receives. It can stand in for a consent-gated service (keeps
// events only once accepted) or a broken one (throws on every call).
class RecordingSystem : public Zentro::Analytics::IAnalyticsSystem {
public:
    explicit RecordingSystem(std::string label, std::vector<std::string>* journal = nullptr)
        : label_(std::move(label)), journal_(journal) {}

    bool throws = false;
    bool onlyWithConsent = false;
    std::function<void()> duringFlush;
    GDPR::State state = GDPR::State::Unknown;
    std::vector<ReceivedEvent> received;

    void Init(const std::string& userId) override { Note("Init:" + userId); }
    void AddParameter(const std::string& name, const AnalyticsValue& value) override {
        Note("AddParameter:" + name + "=" + value.ToString());
    }
    void RemoveParameter(const std::string& name) override { Note("RemoveParameter:" + name); }
    void SendEvent(const std::string& name, const AnalyticsData& data) override {
        Note("SendEvent:" + name);
        Keep({name, data, false});
    }
    void SendEvent(const AnalyticsEvent& analyticsEvent) override {
        Note("SendObject:" + analyticsEvent.name);
        Keep({analyticsEvent.name, analyticsEvent.data, true});
    }
    void Flush() override {
        Note("Flush");
        // Runs after the journal entry, so whatever the hook causes is noted behind this Flush; a
        // throwing system never gets here.
        if (duringFlush) duringFlush();
    }
    void OnConsentStateChanged(GDPR::State newState) override {
        // Set before Note, so the new state holds even when Note throws.
        state = newState;
        Note(std::string("Consent:") + Zentro::ToString(newState));
    }
    void Reset() override { Note("Reset"); }

private:
    void Note(const std::string& entry) {
        // Written before the throw, so a failed call still leaves its trace, while the Keep that
        // would follow is skipped.
        if (journal_ != nullptr) journal_->push_back(label_ + "." + entry);
        if (throws) throw std::runtime_error(label_ + " broke");
    }
    void Keep(ReceivedEvent event) {
        // An event refused here is dropped, not queued: accepting consent later does not bring it
        // back.
        if (!onlyWithConsent || state == GDPR::State::Accepted) received.push_back(std::move(event));
    }

    std::string label_;
    // Not owned, so it must outlive this system; null means nothing is noted.
    std::vector<std::string>* journal_;
};

}  // namespace analytics_test
