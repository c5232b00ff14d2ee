/*
 * Runs the game scene without a window: an engine on a scripted platform draws through a null
 * renderer, with settings and cached values kept in a temporary folder. The constructor opens the
 * stores, adds the systems and asks for the scene, but runs no frame; the caller moves the game on
 * with Tick. Log, settings, values and the main thread queue are process-wide, so one instance
 * must be gone before the next is built.
 */
#pragma once

// The game scene as the headless runner has it, on a data folder of its own, for the
// benchmarks that time whole frames of the game.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameSystems.h"
#include "app/assets/AssetFolder.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/Scenes.h"
#include "config/FlexValues.h"
#include "config/ValuesContainerDefault.h"
#include "config/ValuesContainerDefaultData.h"
#include "consent/GDPR.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/SceneManager.h"
#include "engine/ScriptedPlatform.h"
#include "engine/StoredSettings.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PoolManager.h"
#include "modes/UserProgress.h"
#include "render/Renderer.h"
#include "render/scene/RenderSystem.h"
#include "storage/DataStorage.h"

namespace bench {

class HeadlessScene {
public:
    // A fixed step: 60 ticks are one second of game time, however long they take to run.
    static constexpr double kFrame = 1.0 / 60.0;

    // `name` tells the data folders of concurrent benchmark programs apart.
    explicit HeadlessScene(const std::string& name) {
        // Name and process id together, so "turnstack-bench" in process 812 gets
        // "turnstack-bench-812".
        dataDir_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        previousSink_ = engine::Log::SetCapture([](engine::LogLevel, std::string_view) {});
        engine::Log::SetEcho(false);
        auto platform = std::make_unique<engine::ScriptedPlatform>();
        // Taken before the move, which leaves `platform` null; the engine owns the object from
        // here on.
        platform_ = platform.get();
        engine_ = std::make_unique<engine::Engine>(std::move(platform));
        OpenStores();
        platform_->Queue([](engine::Engine&) { engine::Input::FeedScreenSize(540, 960); });
        renderSystem_ =
            std::make_unique<render::RenderSystem>(std::make_unique<render::NullRenderer>(), nullptr, 540, 960);
        frameSystems_ = app::CreateFrameSystems(*renderSystem_);
        for (auto& system : frameSystems_) engine_->AddSystem(*system);
        engine_->AddSystem(*renderSystem_);
        engine::SceneManager::Register(app::kGameSceneIndex, [] { app::BuildGameplayScene(); });
        engine::SceneManager::LoadScene(app::kGameSceneIndex);
    }

    ~HeadlessScene() {
        Zentro::FlexValues::Setup({});
        defaults_.reset();
        // The engine was given its systems by reference, so it goes first. Member destruction
        // alone would run in reverse order of declaration and free the systems while the engine
        // still stood.
        engine_.reset();
        frameSystems_.clear();
        // Freed after the frame systems, which were created from it.
        renderSystem_.reset();
        PoolManager::Reset();
        Zentro::DataStorage::ResetRunState();
        engine::StoredSettings::Instance().Close();
        engine::MainThreadQueue::Instance().Clear();
        engine::Log::SetCapture(previousSink_);
        engine::Log::SetEcho(true);
        // With an error code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    HeadlessScene(const HeadlessScene&) = delete;
    HeadlessScene& operator=(const HeadlessScene&) = delete;

    void Tick() { engine_->Tick(kFrame); }
    size_t objectCount() { return engine_->world().objectCount(); }

private:
    void OpenStores() {
        engine::StoredSettings::Instance().Open(dataDir_);
        auto data = Zentro::ValuesContainerDefaultData::LoadFromAssets(app::AssetFolder());
        defaults_ = std::make_shared<Zentro::ValuesContainerDefault>(std::move(data), dataDir_ / "cache");
        Zentro::FlexValues::Setup({defaults_});
        UserProgress::Init();
        Zentro::GDPR::SetState(Zentro::GDPR::State::Accepted);
        // Past the tutorial, as after a first game: the scene opens on the main menu.
        Zentro::DataStorage::SetInt(GameplayManager::FTUE_PASSED, 1, false);
    }

    std::filesystem::path dataDir_;
    engine::Log::Sink previousSink_;
    // Owned by `engine_`, so not to be used once that is reset.
    engine::ScriptedPlatform* platform_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<Zentro::ValuesContainerDefault> defaults_;
    std::unique_ptr<render::RenderSystem> renderSystem_;
    std::vector<std::unique_ptr<engine::EngineSystem>> frameSystems_;
};

}  // namespace bench
