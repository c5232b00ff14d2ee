#pragma once

#include "engine/GameObject.h"
#include "render/ui/Canvas.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIObjects.h"
#include "storage/StoreWorld.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/sound/BackgroundSound.h"

// A headless engine with tweens, an open store and one canvas for the menu pieces;
// the music switch starts on, in menu mode, with no player.
class MenusWorld : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        engine().AddSystem(tweenSystem);
        BackgroundSound::isOn = true;
        BackgroundSound::isGameplay = false;
        canvas = uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>();
    }

    void TearDown() override {
        tween::TweenManager::Default().KillAll();
        engine().RemoveSystem(tweenSystem);
        StoreWorld::TearDown();
        BackgroundSound::isOn = true;
        BackgroundSound::isGameplay = false;
    }

    static engine::Vector2 Centre(const uikit::RectTransform* rect) {
        render::Rect r = rect->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }

    tween::TweenSystem tweenSystem;
    uikit::RectTransform* canvas = nullptr;
};
