#pragma once

#include <memory>

#include "app/FrameSystems.h"
#include "app/assets/AssetFolder.h"
#include "app/bot/BotPlayer.h"
#include "app/bot/BotPointer.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/Scenes.h"
#include "config/FlexValues.h"
#include "config/ValuesContainerDefault.h"
#include "config/ValuesContainerDefaultData.h"
#include "consent/GDPR.h"
#include "engine/SceneManager.h"
#include "engine/StoredSettings.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Stack.h"
#include "modes/GameModeClassic.h"
#include "modes/UserProgress.h"
#include "render/Renderer.h"
#include "render/scene/RenderSystem.h"
#include "render/ui/UISystem.h"
#include "storage/DataStorage.h"
#include "support/GameplayStatics.h"
#include "support/TestWorld.h"
#include "themes/ThemeManager.h"
#include "ui/UIRoot.h"

// The real game scene, headless: the store on the test's data folder, the built-in
// values of the asset folder, consent given, the null drawing back end (so culling
// and brick visibility are real) and the scene built by its builder as the runner
// would load it, with the UI taking the pointer first. The built-in player's pointer is pumped at each frame's platform
// phase.
class GameSceneWorld : public TestWorld {
protected:
    void OpenStores() override {
        ResetStatics();
        ASSERT_TRUE(engine::StoredSettings::Instance().Open(dataDir()));
        auto data = Zentro::ValuesContainerDefaultData::LoadFromAssets(app::AssetFolder());
        ASSERT_FALSE(data.entries.empty());
        defaults = std::make_shared<Zentro::ValuesContainerDefault>(std::move(data), dataDir() / "cache");
        Zentro::FlexValues::Setup({defaults});
        UserProgress::Init();
    }
    void CloseStores() override {
        Zentro::FlexValues::Setup({});
        defaults.reset();
        Zentro::DataStorage::ResetRunState();
        engine::StoredSettings::Instance().Close();
    }

    void SetUp() override {
        TestWorld::SetUp();
        SetScreenSize(540, 960);
        renderSystem = std::make_unique<render::RenderSystem>(std::make_unique<render::NullRenderer>(), nullptr, 540,
                                                              960);
        // As the runner does: the UI (which adds itself), the frame systems, then drawing.
        ui = std::make_unique<uikit::UISystem>();
        renderSystem->SetOverlay(&ui->drawList());
        frameSystems = app::CreateFrameSystems(*renderSystem);
        for (auto& system : frameSystems) engine().AddSystem(*system);
        engine().AddSystem(*renderSystem);
        engine::SceneManager::Register(app::kGameSceneIndex, [] { app::BuildGameplayScene(); });
    }

    // The engine goes first (its objects still reach the drawing system as they die).
    void TearDown() override {
        TestWorld::TearDown();
        bot.reset();
        frameSystems.clear();
        ui.reset();
        renderSystem.reset();
        PoolManager::Reset();
        ResetStatics();
    }

    static void ResetStatics() {
        ResetGameplayStatics();
        GameModeClassic::ClearProgressCache();
        Zentro::DataStorage::ResetRunState();
        Zentro::GDPR::SetState(Zentro::GDPR::State::Accepted);
    }

    void StartBot(app::bot::BotPlayer::Settings settings) {
        bot = std::make_unique<app::bot::BotPlayer>(pointer, std::move(settings));
        engine().AddSystem(*bot);
    }

    void LoadGameScene() {
        engine::SceneManager::LoadScene(app::kGameSceneIndex);
        BotTick();
    }

    void BotTick() {
        platform().Queue([this](engine::Engine&) { pointer.Pump(); });
        Tick();
    }

    // Plays frames until the bot has finished that many games or the frame budget runs out.
    void PlayGames(size_t games, int frameBudget) {
        for (int frame = 0; frame < frameBudget && bot->reports().size() < games; ++frame) BotTick();
    }

    std::shared_ptr<Zentro::ValuesContainerDefault> defaults;
    std::unique_ptr<render::RenderSystem> renderSystem;
    std::unique_ptr<uikit::UISystem> ui;
    std::vector<std::unique_ptr<engine::EngineSystem>> frameSystems;
    app::bot::BotPointer pointer;
    std::unique_ptr<app::bot::BotPlayer> bot;
};
