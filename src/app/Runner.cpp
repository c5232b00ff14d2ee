/*
 * Runs the program from parsed options to exit code. Run sets up the device and store, then either
 * transfers progress and returns, or starts the engine, loads the first scene and ticks frames
 * until a limit, a quit signal or the engine ends the loop. Runner owns the window, the engine and
 * the systems it creates; the engine is only lent references to those systems, so Stop takes them
 * out before destroying them.
 */
#include "app/Runner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/AudioFrameSystem.h"
#include "app/QuitSignals.h"
#include "app/FrameSystems.h"
#include "app/LaunchOptions.h"
#include "app/ProgressTransfer.h"
#include "app/ServiceStartup.h"
#include "app/bot/BotPlatform.h"
#include "app/bot/BotPlayer.h"
#include "app/bot/BotPointer.h"
#include "app/scenes/Scenes.h"
#include "engine/AudioSystem.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Seeds.h"
#include "engine/StoredSettings.h"
#include "engine/WebRequest.h"
#include "render/Renderer.h"
#include "render/Window.h"
#include "render/gl/GLRenderer.h"
#include "render/ui/UISystem.h"
#include "render/scene/RenderSystem.h"
#include "render/scene/SdlPlatform.h"
#include "sdk/SdkSettings.h"
#include "ui/sound/MusicLoops.h"

namespace app {

namespace {
// Headless frames are ticked at a steady 60 per second of game time.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
constexpr const char* kUnattendedTimeZone = "UTC";
}  // namespace

Runner::Runner(CommandLine options) : options_(std::move(options)) {}

// Covers the early returns in Run, which skip its own Stop call; after a full run stopped_ makes
// this a no-op.
Runner::~Runner() { Stop(); }

// Returns 2 when device set-up fails and 1 when the engine cannot start or the screenshot cannot
// be written; the transfer commands supply their own code.
int Runner::Run() {
    InstallQuitSignalHandlers();
    SetLaunchOptions(options_);
    engine::Seeds::Fix(options_.seed);
    if (!SetUpDevice()) return 2;
    // Transfers need the store that SetUpDevice opened but no engine, window or scenes, so they
    // end the run here.
    if (!options_.exportProgress.empty()) return ExportProgress(options_.exportProgress);
    if (!options_.importProgress.empty()) return ImportProgress(options_.importProgress);
    // The music loops take a while to synthesise; they are made on worker threads
    // while the loading scene runs, so the game scene finds them ready.
    MusicLoops::Prepare();
    if (!StartEngine()) return 1;
    RegisterScenes();
    engine::SceneManager::LoadScene(kLoadingSceneIndex);
    Loop();
    int code = 0;
    // The renderer must still exist for this, so the screenshot comes before Stop, which destroys
    // it.
    if (!options_.screenshot.empty() && !renderSystem_->renderer().WriteScreenshot(options_.screenshot)) code = 1;
    Stop();
    return code;
}

// Applies the overrides before the store is opened, since --data-dir decides where it lives. An
// unknown language is the one failure that returns false; a store that cannot open is logged and
// the run goes on in memory.
bool Runner::SetUpDevice() {
    auto& device = engine::Device::Instance();
    if (!options_.timeZone.empty()) {
        device.SetTimeZoneOverride(options_.timeZone);
    } else if (options_.headless || options_.bot) {
        // Nobody may be there to answer a consent popup: unattended runs take a zone
        // that accepts silently unless --time-zone asks for another.
        device.SetTimeZoneOverride(kUnattendedTimeZone);
    }
    if (!options_.language.empty() && !device.SetLanguageOverride(options_.language)) {
        std::fprintf(stderr, "turnstack: unknown language '%s'\n", options_.language.c_str());
        return false;
    }
    device.SetOffline(options_.offline);
    if (!options_.dataDir.empty()) device.SetDataFolderOverride(options_.dataDir);
    std::error_code error;
    std::filesystem::create_directories(device.DataFolder(), error);
    std::filesystem::create_directories(device.CacheFolder(), error);
    if (!engine::StoredSettings::Instance().Open(device.DataFolder())) {
        engine::Log::Error("the stored settings work in memory only this run");
    }
    sdk::SdkSettings settings = options_.dataDir.empty() ? sdk::SdkSettings::LocalDefaults()
                                                         : sdk::SdkSettings::InFolder(options_.dataDir);
    settings.remoteConfigPath = options_.remoteConfig;
    settings.serverRoot = options_.server;
    sdk::Configure(settings);
    return true;
}

// Builds window, renderer and platform first, then the engine, then the systems that plug into it.
// A false return may leave window_ set with engine_ still null, a state Stop allows for.
bool Runner::StartEngine() {
    std::unique_ptr<engine::Platform> platform;
    std::unique_ptr<render::Renderer> renderer;
    if (!options_.headless) {
        render::WindowDef def;
        def.width = options_.width;
        def.height = options_.height;
        window_ = render::Window::Open(def);
        if (!window_) {
            std::fprintf(stderr, "turnstack: no window could be opened (use --headless without a display)\n");
            return false;
        }
        renderer = render::gl::GLRenderer::Create();
        if (!renderer) {
            std::fprintf(stderr, "turnstack: OpenGL 3.3 could not start\n");
            return false;
        }
        platform = std::make_unique<render::SdlPlatform>(*window_);
    } else {
        renderer = std::make_unique<render::NullRenderer>();
        platform = std::make_unique<engine::NullPlatform>();
    }
    if (options_.bot) {
        // The built-in player's gestures arrive after the real platform's events, as a
        // second finger would.
        botPointer_ = std::make_unique<bot::BotPointer>();
        platform = std::make_unique<bot::BotPlatform>(std::move(platform), *botPointer_);
    }
    engine::AudioSystem::Instance().OpenDevice(options_.headless);
    engine_ = std::make_unique<engine::Engine>(std::move(platform));
    // A window's drawable size can differ from the size asked for, as on high-density displays;
    // headless runs have no window and use the requested size.
    engine::Input::FeedScreenSize(window_ ? window_->drawableWidth() : options_.width,
                                  window_ ? window_->drawableHeight() : options_.height);
    renderSystem_ = std::make_unique<render::RenderSystem>(std::move(renderer), window_.get(), options_.width,
                                                           options_.height);
    // The UI adds itself to the running engine; it must come before drawing so the
    // overlay shows this frame's screens.
    ui_ = std::make_unique<uikit::UISystem>();
    // The null back end only counts what it is given, so a headless run lays the UI out without drawing it.
    if (options_.headless) ui_->SetDrawListWanted(false);
    renderSystem_->SetOverlay(&ui_->drawList());
    systems_ = CreateFrameSystems(*renderSystem_);
    systems_.push_back(std::make_unique<AudioFrameSystem>());
    for (auto& system : systems_) engine_->AddSystem(*system);
    engine_->AddSystem(*renderSystem_);
    if (options_.bot) {
        bot::BotPlayer::Settings settings;
        // --games accepts 1 or more, so 0 here stands for the option not being given.
        settings.games = options_.games.value_or(0);
        settings.print = [](const std::string& line) {
            std::puts(line.c_str());
            std::fflush(stdout);
        };
        bot_ = std::make_unique<bot::BotPlayer>(*botPointer_, settings);
        engine_->AddSystem(*bot_);
    }
    return true;
}

void Runner::RegisterScenes() {
    engine::SceneManager::Register(kLoadingSceneIndex, [] { BuildLoadingScene(); });
    engine::SceneManager::Register(kGameSceneIndex, [] { BuildGameScene(); });
}

// Tested before each tick with the totals so far: --frames 3 passes at 0, 1 and 2 and stops at 3,
// and --frames 0 runs no frame. An unset option sets no limit.
bool Runner::LimitReached(long frames, double gameSeconds) const {
    if (options_.frames && frames >= *options_.frames) return true;
    if (options_.seconds && gameSeconds >= *options_.seconds) return true;
    return false;
}

// Headless frames use a fixed step whatever the real speed, so --seconds 2 takes about 120 ticks;
// with a window, dt is the measured time since the previous frame.
void Runner::Loop() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frames = 0;
    double gameSeconds = 0;
    while (!LimitReached(frames, gameSeconds)) {
        // The signal handler merely sets a flag; the request reaches the engine here, outside any
        // tick.
        if (QuitSignalReceived()) engine_->Quit();
        double dt = kHeadlessFrameSeconds;
        if (!options_.headless) {
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        if (!engine_->Tick(dt)) break;
        ++frames;
        gameSeconds += dt;
    }
}

// Does its work once, whether Run or the destructor calls it first. The order matters: the engine
// shuts down with its systems still attached, then values are saved, then the objects are
// destroyed.
void Runner::Stop() {
    if (stopped_) return;
    stopped_ = true;
    if (engine_) {
        engine_->Shutdown();
        if (renderSystem_) engine_->RemoveSystem(*renderSystem_);
        if (bot_) engine_->RemoveSystem(*bot_);
        for (auto& system : systems_) engine_->RemoveSystem(*system);
    }
    engine::WebRequest::Shutdown();
    // A clean exit keeps every value written this run, whatever the save cadence.
    ServiceStartup::SaveNow();
    ServiceStartup::Shutdown();
    // Flushed after the save and the service shutdown, so anything they wrote to the settings is
    // included.
    engine::StoredSettings::Instance().Flush();
    systems_.clear();
    bot_.reset();
    botPointer_.reset();
    // Released before ui_, whose draw list it was given as its overlay.
    renderSystem_.reset();
    ui_.reset();
    engine_.reset();
    engine::AudioSystem::Instance().CloseDevice();
    // Last, because the render system and the platform inside the engine were both given this
    // window.
    window_.reset();
}

}  // namespace app
