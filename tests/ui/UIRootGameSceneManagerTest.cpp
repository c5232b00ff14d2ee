/*
 * Checks that loading the game first puts back the pooled shape packs in use and then loads the
 * game scene, here replaced by a build counter.
 */
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "themes/ThemeWorld.h"
#include "ui/GameSceneManager.h"

namespace {

using GameSceneManagerTest = ThemeWorld;

TEST_F(GameSceneManagerTest, LoadGameReleasesEveryLiveVisualThenLoadsTheGameScene) {
    ThemeManager* manager = MakeManager({Entry("Plain"), Entry("Second")});
    auto* first = PoolManager::GetInstance<ShapePack>(manager->packs[0]->prefab);
    auto* second = PoolManager::GetInstance<ShapePack>(manager->packs[1]->prefab);
    ASSERT_TRUE(first && second && first->active() && second->active());
    int builds = 0;
    engine::SceneManager::Register(GameSceneManager::GAME_SCENE_INDEX, [&builds] { ++builds; });

    GameSceneManager::LoadGame();
    // Both packs are released before a frame has run; the scene's build is checked after two more.
    EXPECT_FALSE(first->active());
    EXPECT_FALSE(second->active());
    RunFrames(2);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), GameSceneManager::GAME_SCENE_INDEX);
}

}  // namespace
