/*
 * Gives each SDK test its own folder, settings, captured log and fake server, and puts the shared
 * objects back afterwards. The remote config, the queue and the log are shared by the whole
 * process, so both SetUp and TearDown clear or replace their state. A test picks its source with
 * UseSettings, starts an asynchronous call and then uses RunMainThread to let the completions run.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkSettings.h"

// A fresh data folder for the stand-ins, their settings pointed at it, the remote
// service reachable unless a test says otherwise, and the log captured.
class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test runs side by side apart, and the counter keeps tests within
        // one process apart: process 812 gets turnstack-sdk-812-0, then turnstack-sdk-812-1.
        folder_ = std::filesystem::temp_directory_path() /
                  ("turnstack-sdk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        sdk::Configure(sdk::SdkSettings::InFolder(folder_ / "data"));
        engine::MainThreadQueue::Instance().Clear();
        previousSink_ = engine::Log::SetCapture([this](engine::LogLevel level, std::string_view text) {
            std::lock_guard lock(logMutex_);
            logged_.push_back({level, std::string(text)});
        });
        engine::Log::SetEcho(false);
        // Comes after Configure, because values kept from an earlier run are looked up in the
        // configured folder.
        RemoteConfig().Reset();
        UseTransport();
    }

    void TearDown() override {
        // Dropped, not run: callbacks still queued may refer to locals of the finished test.
        engine::MainThreadQueue::Instance().Clear();
        engine::Log::SetCapture(previousSink_);
        engine::Log::SetEcho(true);
        sdk::Configure(sdk::SdkSettings::LocalDefaults());
        RemoteConfig().Reset();
        // The fixture's transport holds `this`, so it must be replaced before the fixture is
        // destroyed.
        RemoteConfig().SetTransport(sdk::RemoteConfigTransport::EngineDefault());
        std::filesystem::remove_all(folder_);
    }

    static sdk::RemoteConfig& RemoteConfig() { return sdk::RemoteConfig::DefaultInstance(); }

    // The remote service's transport: reachability as `reachable`, and a server that
    // answers `serverAnswer` (ok, body).
    void UseTransport() {
        sdk::RemoteConfigTransport transport;
        transport.networkReachable = [this] { return reachable_; };
        transport.get = [this](const std::string& url, sdk::RemoteConfigTransport::Response response) {
            requestedUrls_.push_back(url);
            // Copied now, so a test that changes serverAnswer_ later doesn't alter a reply already
            // queued.
            auto answer = serverAnswer_;
            engine::MainThreadQueue::Instance().Enqueue(
                [response, answer] { response(answer.first, answer.second, answer.first ? "" : "refused"); });
        };
        RemoteConfig().SetTransport(transport);
    }

    void UseSettings(const std::string& remoteConfigPath, const std::string& serverRoot = {}) {
        // Starts from fresh settings on each call, so leaving out serverRoot clears one set
        // earlier.
        auto settings = sdk::SdkSettings::InFolder(folder_ / "data");
        settings.remoteConfigPath = remoteConfigPath;
        settings.serverRoot = serverRoot;
        sdk::Configure(settings);
    }

    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        auto path = folder_ / name;
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the path is returned.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    static void RunMainThread() {
        // Repeats because a callback may queue another, as an activation inside a fetch completion
        // does.
        while (engine::MainThreadQueue::Instance().RunPending() > 0) {
        }
    }

    bool Logged(engine::LogLevel level, const std::string& part) {
        std::lock_guard lock(logMutex_);
        for (const auto& [l, text] : logged_) {
            if (l == level && text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::filesystem::path folder_;
    bool reachable_ = true;
    // Success flag and body; until a test changes it, requests are refused.
    std::pair<bool, std::string> serverAnswer_{false, ""};
    std::vector<std::string> requestedUrls_;

private:
    engine::Log::Sink previousSink_;
    std::mutex logMutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> logged_;
};
