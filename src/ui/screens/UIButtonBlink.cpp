#include "ui/screens/UIButtonBlink.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/ui/Image.h"
#include "render/ui/RectMask.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UITweens.h"

void UIButtonBlink::OnEnable() {
    if (!blinkRT || !rt) return;
    if (!initialized) {
        blinkTarget = rt->rect().width * 0.5f + blinkRT->rect().width * 0.5f;
        blinkRT->anchoredPosition.x = -blinkTarget;
        initialized = true;
    }
    loop_.Stop();
    loop_ = StartRoutine(BlinkLoop());
}

bool UIButtonBlink::buttonActive() const { return rt && rt->gameObject()->activeInHierarchy(); }

engine::Routine UIButtonBlink::BlinkLoop() {
    while (true) {
        if (!buttonActive() || !blinkRT) {
            slide_.Complete();
            co_return;
        }
        slide_.Kill();
        blinkRT->anchoredPosition.x = -blinkTarget;
        engine::Vector2 to{blinkTarget, blinkRT->anchoredPosition.y};
        slide_ = uikit::DOAnchorPos(blinkRT.get(), to, SLIDE_TIME).SetEase(tween::Ease::InOutExpo);
        co_await engine::RealSeconds{PAUSE_MIN + PAUSE_RANDOM * random_.NextDouble()};
    }
}

UIButtonBlink* AddButtonBlink(uikit::RectTransform* button) {
    engine::World& world = engine::World::Current();
    // The blink measures the button when it wakes, so it wakes wired.
    world.BeginWakeDeferral();
    // The shine sweeps the straight middle of a pill-shaped button and is clipped
    // there, so it never shows past the rounded ends.
    const float inset = button->rect().height * 0.5f;
    uikit::RectTransform* area = uikit::CreateUIObject("ShineArea", button);
    area->Stretch(inset, 0.0f, inset, 0.0f);
    // The clip is a hair narrower than the swept area, so the strip at rest, just
    // outside the area, leaves no sliver on the edge.
    uikit::RectTransform* clip = uikit::CreateUIObject("Clip", area);
    clip->Stretch(2.0f, 0.0f, 2.0f, 0.0f);
    clip->gameObject()->AddComponent<uikit::RectMask>();
    uikit::RectTransform* strip = uikit::CreateUIObject("Shine", clip);
    strip->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    strip->sizeDelta = {60.0f, 0.0f};
    auto* image = strip->gameObject()->AddComponent<uikit::Image>();
    image->color = engine::Color{1.0f, 1.0f, 1.0f, 0.3f};
    image->raycastTarget = false;
    auto* blink = strip->gameObject()->AddComponent<UIButtonBlink>();
    blink->blinkRT = strip;
    blink->rt = area;
    world.EndWakeDeferral();
    return blink;
}
