/*
 * Gives each analytics test a clean hub, consent state and data folder, and helpers to connect
 * recording systems and read the event buffer. SetUp and TearDown undo the same global state,
 * since the hub, consent and device outlive a test.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/ASStorage.h"
#include "analytics/Analytics.h"
#include "consent/GDPR.h"
#include "engine/Device.h"
#include "support/TestWorld.h"
#include "RecordingSystem.h"

namespace analytics_test {

using Zentro::Analytics::Analytics;
using Zentro::Analytics::ASStorage;

// An empty hub, consent not given yet, and the cache folder inside the test's data
// folder.
class AnalyticsFixture : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::Device::Instance().SetDataFolderOverride(dataDir());
        // Empties the hub before the consent state changes, so no system left from earlier is
        // notified or flushed.
        Analytics::ResetRunState();
        GDPR::SetState(GDPR::State::None);
    }
    void TearDown() override {
        Analytics::ResetRunState();
        GDPR::SetState(GDPR::State::None);
        engine::Device::Instance().SetDataFolderOverride({});
        TestWorld::TearDown();
    }

    // All recorders write to the one journal, which makes the call order across systems visible.
    std::shared_ptr<RecordingSystem> ConnectRecorder(const std::string& label) {
        auto system = std::make_shared<RecordingSystem>(label, &journal);
        Analytics::Connect(system);
        return system;
    }

    static std::vector<std::string> BufferedLines() {
        std::vector<std::string> lines;
        // With no file the result is simply empty.
        std::ifstream file(ASStorage::FilePath());
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    std::vector<std::string> journal;
};

}  // namespace analytics_test
