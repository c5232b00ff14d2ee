#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "GameSceneWorld.h"
#include "app/scenes/GameSceneParts.h"
#include "modes/GameModeFinite.h"
#include "modes/GameModeLevels.h"
#include "render/scene/CameraComponent.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"

namespace {

class GameScene : public GameSceneWorld {
protected:
    static float HighestBrickY() {
        float highest = -1e9f;
        for (Brick* brick : Brick::bricks()) {
            const Figure* figure = brick->figure();
            if (!figure || figure->waitForDrop() || figure == GameplayManager::main->figureNext.get()) continue;
            highest = std::max(highest, brick->transform()->position().y);
        }
        return highest;
    }
    static size_t LiveBricks() {
        return static_cast<size_t>(std::count_if(Brick::bricks().begin(), Brick::bricks().end(),
                                                 [](const Brick* brick) { return !brick->isDestroying(); }));
    }
};

TEST_F(GameScene, WiresTheManagerFromTheSceneData) {
    LoadGameScene();
    GameplayManager* manager = GameplayManager::main;
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->mainCameraTransform);
    EXPECT_TRUE(manager->container);
    EXPECT_TRUE(manager->containerNext);
    EXPECT_TRUE(manager->spriteBorderTop && manager->spriteBorderBottom && manager->spriteBorderNext);
    EXPECT_TRUE(manager->ftueShape && manager->winVFX);
    EXPECT_TRUE(manager->particleSystemEffect && manager->particleSystemEffect2);
    EXPECT_EQ(manager->figurePrefabs.size(), 11u);
    ASSERT_EQ(manager->ftueShapePrefabs.size(), 2u);
    EXPECT_EQ(manager->ftueShapePrefabs[0].name(), "TutorialA");
    EXPECT_FLOAT_EQ(manager->spawnY, app::SpawnY(ThemeManager::GetActivePack()->cameraSize));
    auto* classic = dynamic_cast<GameModeClassic*>(manager->gameModeClassic.get());
    ASSERT_NE(classic, nullptr);
    EXPECT_TRUE(classic->stackPrefab.valid() && classic->brickPrefab.valid());
    EXPECT_NE(dynamic_cast<GameModeFinite*>(manager->gameModeFinite.get()), nullptr);
    EXPECT_NE(dynamic_cast<GameModeLevels*>(manager->gameModeLevels.get()), nullptr);
    EXPECT_NE(UIRoot::main, nullptr);
}

TEST_F(GameScene, FramesTheTowerAsTheGameExpects) {
    LoadGameScene();
    RunFrames(3);
    GameplayManager* manager = GameplayManager::main;
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->stack && manager->stack->floor);
    // The tutorial game lifts the first tower by one unit and holds it there.
    EXPECT_NEAR(HighestBrickY(), app::GameSceneLayout::TOWER_TOP_Y + 1.0f, 0.05f);
    EXPECT_LT(manager->stack->floor->transform()->position().y, GameplayManager::OUT_OF_SCREEN_Y)
        << "the first tower's floor starts out of view";
    auto* camera = manager->mainCameraTransform->gameObject()->GetComponent<render::CameraComponent>();
    ASSERT_NE(camera, nullptr);
    // The view's lower edge on the axis is the out-of-view height, its upper edge above the spawn line.
    const float pitch = app::GameSceneLayout::CAMERA_PITCH * engine::Mathf::Deg2Rad;
    const float center = app::ViewCenterY(camera->orthographicSize);
    EXPECT_NEAR(center - camera->orthographicSize / std::cos(pitch), GameplayManager::OUT_OF_SCREEN_Y, 1e-3f);
    EXPECT_GT(center + camera->orthographicSize / std::cos(pitch), manager->spawnY + 1.0f);
    // The preview must not lean with the camera: a figure leaves it for the hand with
    // its world orientation.
    EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(manager->containerNext->rotation(),
                                                  manager->container->rotation())),
                1.0f, 1e-4f);
}

// The main menu rebuilds a short tower below the old one (its segments hang under the
// old floor); both the menu and the new game must frame the new tower, not the
// disposed one, so the player never starts with the tower out of view.
TEST_F(GameScene, ARebuiltTowerIsFramedFromTheMenuIntoTheNextGame) {
    Zentro::DataStorage::SetInt(GameplayManager::FTUE_PASSED, 1, false);
    LoadGameScene();
    RunFrames(90);  // the menu shows and rebuilds the tower
    GameplayManager* manager = GameplayManager::main;
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->paused) << "a passed tutorial opens on the main menu";
    EXPECT_NEAR(HighestBrickY(), GameplayManager::DEFAULT_VIEW_Y + 6.0f, 0.05f) << "the menu view";

    // What the menu's Play button does.
    manager->SetModeClassic();
    manager->CreateNewLevel();
    manager->SetDefaultView(true);
    manager->StartNewGame();
    const size_t bricksAtStart = LiveBricks();
    Stack* stack = manager->stack.get();
    const float stackAtStart = stack->transform()->localPosition().y;
    RunFrames(60);
    // The stack rises inside the container from the first frame of the game.
    const float risen = stack->transform()->localPosition().y - stackAtStart;
    EXPECT_NEAR(HighestBrickY() - risen, GameplayManager::DEFAULT_VIEW_Y, 0.05f) << "the game view";
    EXPECT_EQ(manager->stack.get(), stack) << "no segment was added";
    EXPECT_EQ(LiveBricks(), bricksAtStart) << "no layer of the fresh tower cleared by itself";
    EXPECT_GE(GameplayManager::AllFigures().size(), 2u * 8u) << "two fresh segments";
}

TEST_F(GameScene, EveryBuildDrawsItsOwnTower) {
    std::set<std::pair<size_t, size_t>> towers;
    for (int build = 0; build < 6; ++build) {
        LoadGameScene();
        towers.insert({GameplayManager::AllFigures().size(), Brick::bricks().size()});
    }
    EXPECT_GE(towers.size(), 2u);
}

}  // namespace
