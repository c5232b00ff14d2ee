#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Time.h"
#include "engine/ScriptedPlatform.h"
#include "engine/math/Vector2.h"

// A fresh headless engine per test, driven tick by tick with a fake clock, with a
// temporary data folder and the log captured. Input helpers queue platform events
// that the next tick delivers, as a window would.
class TestWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    struct LogLine {
        engine::LogLevel level;
        std::string text;
    };

    void SetUp() override;
    void TearDown() override;
    // Runs once the engine and dataDir() exist; subsystem fixtures open their stores
    // on dataDir() here (and close them in CloseStores, before the engine goes).
    virtual void OpenStores() {}
    virtual void CloseStores() {}

    engine::Engine& engine() { return *engine_; }
    engine::ScriptedPlatform& platform() { return *platform_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void Tick(double deltaSeconds = kFrame);
    void RunFrames(int frames, double deltaSeconds = kFrame);
    // Ticks until at least this much engine-clock time has passed.
    void RunSeconds(double seconds, double deltaSeconds = kFrame);

    // The log may be written from any thread, so these copy under a lock.
    std::vector<LogLine> logLines() const;
    bool LogContains(engine::LogLevel level, std::string_view substring) const;
    void ClearLog();

    // Each takes effect at the next tick.
    void PointerDown(engine::Vector2 position);
    void PointerMove(engine::Vector2 position);
    void PointerUp(engine::Vector2 position);
    void KeyDown(engine::KeyCode key);
    void KeyUp(engine::KeyCode key);
    void SetScreenSize(int width, int height);
    // Whole gestures, ticking as they go: a press and release one frame apart; a drag
    // over the given number of frames.
    void Tap(engine::Vector2 position);
    void Swipe(engine::Vector2 from, engine::Vector2 to, int frames = 6);
    void PressKey(engine::KeyCode key);

private:
    std::filesystem::path dataDir_;
    mutable std::mutex logMutex_;
    std::vector<LogLine> log_;
    engine::Log::Sink previousSink_;
    engine::ScriptedPlatform* platform_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};
