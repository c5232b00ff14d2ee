#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "gameplay/GameplayManager.h"
#include "render/ui/Canvas.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UIGroup.h"
#include "storage/StoreWorld.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/UIRoot.h"
#include "ui/UIRootScreens.h"
#include "ui/hud/Hud.h"

// A headless engine with tweens and an open store, and a UIRoot whose head-up display
// is the real one; each test wires the screens it needs before the root wakes.
class UIRootWorld : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        engine().AddSystem(tweenSystem);
        GameplayManager::isContinueUsed = false;
        canvas = uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>();
    }

    void TearDown() override {
        tween::TweenManager::Default().KillAll();
        engine().RemoveSystem(tweenSystem);
        StoreWorld::TearDown();
        UIRoot::main = nullptr;
        GameplayManager::isContinueUsed = false;
    }

    // `wire` runs on the sleeping root, as the scene builder fills it in.
    UIRootScreens* MakeRoot(std::function<void(UIRootScreens&, uikit::RectTransform*)> wire = {}) {
        engine::GameObject* object = engine::GameObject::Create("UIRoot");
        object->SetActive(false);
        root = object->AddComponent<UIRootScreens>();
        BuildHud(canvas, *root);
        if (wire) wire(*root, canvas);
        object->SetActive(true);
        Tick();
        return root;
    }

    std::function<void()> Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    bool HudShown() const { return root->gameplayStatsCanvasGroup->gameObject()->activeSelf(); }

    tween::TweenSystem tweenSystem;
    uikit::RectTransform* canvas = nullptr;
    UIRootScreens* root = nullptr;
    std::vector<std::string> calls;
};
