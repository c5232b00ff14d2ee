/*
 * Gives each test its own headless engine with a new data folder, a captured log and scripted
 * input. The pointer, key and screen-size calls only queue an event on the scripted platform, and
 * Tap, Swipe and PressKey pair such calls with ticks. Derived fixtures open and close their stores
 * through hooks that run while the engine exists.
 */
#include "support/TestWorld.h"

#include <unistd.h>

#include <atomic>
#include <iostream>

namespace {

// The process id separates parallel test programs and the counter separates tests within one. The
// folder is removed first because an earlier process may have had the same id.
std::filesystem::path FreshFolder() {
    static std::atomic<int> counter{0};
    auto folder = std::filesystem::temp_directory_path() /
                  ("turnstack-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

void TestWorld::SetUp() {
    dataDir_ = FreshFolder();
    // Installed before the engine is built, so messages from its start are captured too.
    previousSink_ = engine::Log::SetCapture(
        [this](engine::LogLevel level, std::string_view text) {
            std::lock_guard lock(logMutex_);
            log_.push_back({level, std::string(text)});
        });
    engine::Log::SetEcho(false);
    auto platform = std::make_unique<engine::ScriptedPlatform>();
    // The engine takes ownership in the next step, so this raw pointer must be taken before the
    // move and is valid only as long as engine_ is.
    platform_ = platform.get();
    engine_ = std::make_unique<engine::Engine>(std::move(platform));
    OpenStores();
}

void TestWorld::TearDown() {
    CloseStores();
    engine_.reset();
    // Drops callbacks that are still queued, which would otherwise run during a later test.
    engine::MainThreadQueue::Instance().Clear();
    // The capture refers to this fixture, so it has to be replaced before the object goes away.
    engine::Log::SetCapture(previousSink_);
    engine::Log::SetEcho(true);
    // Echo was off during the test, so the captured lines are printed only when they help to
    // explain a failure.
    if (HasFailure()) {
        for (const auto& line : logLines()) std::cerr << engine::LogLevelName(line.level) << ": " << line.text << "\n";
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

void TestWorld::Tick(double deltaSeconds) { engine_->Tick(deltaSeconds); }

void TestWorld::RunFrames(int frames, double deltaSeconds) {
    for (int i = 0; i < frames; ++i) engine_->Tick(deltaSeconds);
}

void TestWorld::RunSeconds(double seconds, double deltaSeconds) {
    // The small margin absorbs rounding: ten steps of 0.1 can add up to 0.9999999999999999, and
    // without it an eleventh tick would run for one second.
    double end = engine::Time::realtimeSinceStartup() + seconds - 1e-9;
    while (engine::Time::realtimeSinceStartup() < end) engine_->Tick(deltaSeconds);
}

std::vector<TestWorld::LogLine> TestWorld::logLines() const {
    // Returns a copy made under the lock, so the caller can go through it while other messages
    // arrive.
    std::lock_guard lock(logMutex_);
    return log_;
}

void TestWorld::ClearLog() {
    std::lock_guard lock(logMutex_);
    log_.clear();
}

bool TestWorld::LogContains(engine::LogLevel level, std::string_view substring) const {
    std::lock_guard lock(logMutex_);
    for (const auto& line : log_) {
        if (line.level == level && line.text.find(substring) != std::string::npos) return true;
    }
    return false;
}

void TestWorld::PointerDown(engine::Vector2 position) {
    platform_->Queue([position](engine::Engine&) { engine::Input::FeedPointerDown(position); });
}

void TestWorld::PointerMove(engine::Vector2 position) {
    platform_->Queue([position](engine::Engine&) { engine::Input::FeedPointerPosition(position); });
}

void TestWorld::PointerUp(engine::Vector2 position) {
    platform_->Queue([position](engine::Engine&) { engine::Input::FeedPointerUp(position); });
}

void TestWorld::KeyDown(engine::KeyCode key) {
    platform_->Queue([key](engine::Engine&) { engine::Input::FeedKeyDown(key); });
}

void TestWorld::KeyUp(engine::KeyCode key) {
    platform_->Queue([key](engine::Engine&) { engine::Input::FeedKeyUp(key); });
}

void TestWorld::SetScreenSize(int width, int height) {
    platform_->Queue([width, height](engine::Engine&) { engine::Input::FeedScreenSize(width, height); });
}

// Press and release get a tick each, so they do not fall into the same frame.
void TestWorld::Tap(engine::Vector2 position) {
    PointerDown(position);
    Tick();
    PointerUp(position);
    Tick();
}

// With frames = 4 the pointer moves to 1/4, 2/4 and 3/4 of the way and is released at the end
// point, which takes frames + 1 = 5 ticks. With frames at 1 or less there are no moves in between,
// only press and release.
void TestWorld::Swipe(engine::Vector2 from, engine::Vector2 to, int frames) {
    PointerDown(from);
    Tick();
    for (int i = 1; i < frames; ++i) {
        PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        Tick();
    }
    PointerUp(to);
    Tick();
}

void TestWorld::PressKey(engine::KeyCode key) {
    KeyDown(key);
    Tick();
    KeyUp(key);
    Tick();
}
