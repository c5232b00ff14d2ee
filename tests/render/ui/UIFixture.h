#pragma once

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "render/ui/Canvas.h"
#include "render/ui/Image.h"
#include "render/ui/RectTransform.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UISystem.h"
#include "support/TestWorld.h"

// A headless engine with a UI system on a 1080 x 1920 screen, where one canvas unit
// is one pixel.
class UIFixture : public TestWorld {
protected:
    std::unique_ptr<uikit::UISystem> ui;
    uikit::Canvas* canvas = nullptr;
    uikit::RectTransform* root = nullptr;

    void SetUp() override {
        TestWorld::SetUp();
        ui = std::make_unique<uikit::UISystem>();
        ui->SetScreenSize(1080, 1920);
        canvas = uikit::CreateCanvas();
        root = canvas->GetComponent<uikit::RectTransform>();
    }

    void TearDown() override {
        ui.reset();
        TestWorld::TearDown();
    }

    // An image of the given size whose lower-left corner sits at (x, y) in its parent.
    uikit::RectTransform* Box(const std::string& name, uikit::RectTransform* parent, float x, float y, float w, float h) {
        uikit::RectTransform* rect = uikit::CreateUIObject(name, parent);
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {w, h};
        rect->anchoredPosition = {x, y};
        rect->gameObject()->AddComponent<uikit::Image>();
        return rect;
    }

    template <class T>
    T* Add(uikit::RectTransform* rect) {
        return rect->gameObject()->AddComponent<T>();
    }
};
