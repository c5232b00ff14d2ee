/*
 * Loads small registered scenes and checks which objects a scene switch destroys, keeps and
 * creates. LoadScene only asks for the switch; the Tick that follows carries it out at its end.
 * Marker components and a sceneLoaded listener write to one shared log, which gives the order: old
 * objects destroyed, new ones awake, then the loaded event. Survivors are checked through handles
 * and the world's list of root objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

struct Marker : Component {
    std::vector<std::string>* log = nullptr;
    void Awake() override {
        if (log) log->push_back("awake " + name());
    }
    void OnDestroy() override {
        if (log) log->push_back("destroyed " + name());
    }
};

class SceneManagerTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        SceneManager::Register(0, [this] { Build("loading object"); });
        SceneManager::Register(1, [this] { Build("game object"); });
        SceneManager::sceneLoaded().Add(this, [this](int index) { log.push_back("loaded " + std::to_string(index)); });
    }
    void Build(const char* name) {
        auto* marker = GameObject::Create(name)->AddComponent<Marker>();
        marker->log = &log;  // set after AddComponent, yet Awake sees it: the scene wakes as a whole
    }
    std::vector<std::string> log;
};

TEST_F(SceneManagerTest, ALoadCompletesAtTheEndOfTheFrameAndKeepsTheSurvivors) {
    SceneManager::LoadScene(0);
    EXPECT_TRUE(SceneManager::loading());
    Tick();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    GameObject* survivor = GameObject::Create("survivor");
    GameObject* survivorChild = GameObject::Create("survivor child", survivor->transform());
    DontDestroyOnLoad(survivor);
    // Watches the child and not the marked root, to show that the whole tree under a survivor is
    // kept.
    Handle<GameObject> keep(survivorChild);
    // Drops the entries of the first load, so the log holds only the switch under test.
    log.clear();

    struct Loader : Component {
        void Update() override {
            if (!asked) SceneManager::LoadScene(1);
            asked = true;
            *activeDuringFrame = SceneManager::activeSceneIndex();
        }
        bool asked = false;
        int* activeDuringFrame = nullptr;
    };
    // No scene has the index -1, so finding 0 later proves that the loader's Update ran during the
    // frame.
    int activeDuringFrame = -1;
    // A handle compares equal to nullptr once its object is gone, where a raw pointer would
    // dangle.
    Handle<Loader> loader(GameObject::Create("loader")->AddComponent<Loader>());
    loader->activeDuringFrame = &activeDuringFrame;
    Tick();
    EXPECT_EQ(activeDuringFrame, 0);
    EXPECT_EQ(loader, nullptr) << "the loader belonged to the old scene";
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed loading object", "awake game object", "loaded 1"}));
    EXPECT_NE(keep, nullptr);
    std::vector<std::string> roots;
    for (GameObject* root : engine().world().RootObjects()) roots.push_back(root->name());
    // Sorted so that the test does not depend on the order in which the world lists its roots.
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(roots, (std::vector<std::string>{"game object", "survivor"}));
}

// A dying scene's hooks may make objects (a game mode refilling its tower as its
// bricks go); those belong to the old scene and must not turn up in the new one.
TEST_F(SceneManagerTest, ObjectsMadeWhileTheOldSceneDiesGoWithIt) {
    struct Refiller : Component {
        int* made = nullptr;
        void OnDestroy() override {
            ++*made;
            GameObject* refill = GameObject::Create("refill");
            GameObject::Create("refill child", refill->transform());
            // Ends the chain. The tower's hook sets made to 1 and its refill gets a Refiller; that
            // one's hook sets 2 and passes it on again; the next sets 3 and leaves a plain refill.
            if (*made < 3) refill->AddComponent<Refiller>()->made = made;
        }
    };
    SceneManager::LoadScene(0);
    Tick();
    int made = 0;
    GameObject::Create("tower")->AddComponent<Refiller>()->made = &made;
    GameObject* survivor = GameObject::Create("survivor");
    DontDestroyOnLoad(survivor);
    // Without the handle, a sweep that went too far and took the survivor could not be told from
    // its pointer.
    Handle<GameObject> keep(survivor);
    SceneManager::LoadScene(1);
    Tick();
    EXPECT_EQ(made, 3) << "each refill dies in turn, and its hook runs";
    std::vector<std::string> roots;
    for (GameObject* root : engine().world().RootObjects()) roots.push_back(root->name());
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(roots, (std::vector<std::string>{"game object", "survivor"}));
    EXPECT_NE(keep, nullptr);
}

TEST_F(SceneManagerTest, AnUnknownIndexIsRefusedAndTheSceneStays) {
    SceneManager::LoadScene(0);
    Tick();
    SceneManager::LoadScene(7);
    Tick();
    // The refused request must leave scene 0 active even after a full frame, not merely until the
    // end of the current one.
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    EXPECT_TRUE(LogContains(LogLevel::Error, "build index 7"));
}

TEST_F(SceneManagerTest, DontDestroyOnLoadOnAChildKeepsItsRoot) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    // The mark lands on the root, since a child cannot outlive a parent that is destroyed with the
    // scene. The call still warns that it was given a child.
    DontDestroyOnLoad(child);
    EXPECT_TRUE(root->dontDestroyOnLoad());
    EXPECT_TRUE(LogContains(LogLevel::Warning, "not a root"));
}

}  // namespace
}  // namespace engine
