#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "support/TestWorld.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"

// A headless engine whose frames also advance the tweens, with helpers that count
// presenter callbacks.
class PresenterWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine().AddSystem(tweenSystem);
    }

    void TearDown() override {
        tween::TweenManager::Default().KillAll();
        engine().RemoveSystem(tweenSystem);
        TestWorld::TearDown();
    }

    // A callback that appends its name to `calls`.
    std::function<void()> Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    template <class T>
    T* Make(const std::string& name = "Screen") {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }

    std::vector<std::string> calls;
    tween::TweenSystem tweenSystem;
};
