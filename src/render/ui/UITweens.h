#pragma once

// Tweens of UI properties on the default tween manager. Header only: the render
// library does not link the tween library, so only code that does (the game)
// includes this. Each tween is keyed by its component, so
// tween::KillTweensOf(component) stops it, and dies with the component.
// A null component gives an inert handle.

#include "engine/Handle.h"
#include "render/ui/Graphic.h"
#include "render/ui/Image.h"
#include "render/ui/RectTransform.h"
#include "render/ui/ScrollView.h"
#include "render/ui/UIGroup.h"
#include "tween/Tweens.h"

namespace uikit {

template <class T>
tween::Target TweenTargetOf(T* component) {
    engine::Handle<T> handle(component);
    return tween::Target{component, [handle] { return handle.get() != nullptr; }};
}

namespace detail {

// The manager calls getters and setters only while the target is alive, so they may
// dereference the handle.
template <class T, class Value, class Get, class Set>
tween::Tween TweenOf(T* component, Value to, float duration, Get get, Set set) {
    if (component == nullptr) return {};
    engine::Handle<T> h(component);
    return tween::To<Value>([h, get] { return get(*h); }, [h, set](Value v) { set(*h, v); }, to, duration,
                            TweenTargetOf(component));
}

}  // namespace detail

inline tween::Tween DOFade(UIGroup* group, float to, float duration) {
    return detail::TweenOf(group, to, duration, [](UIGroup& g) { return g.alpha; },
                           [](UIGroup& g, float v) { g.alpha = v; });
}

// The graphic's own colour alpha (a group's alpha multiplies on top).
inline tween::Tween DOFade(Graphic* graphic, float to, float duration) {
    return detail::TweenOf(graphic, to, duration, [](Graphic& g) { return g.color.a; },
                           [](Graphic& g, float v) { g.color.a = v; });
}

inline tween::Tween DOColor(Graphic* graphic, engine::Color to, float duration) {
    return detail::TweenOf(graphic, to, duration, [](Graphic& g) { return g.color; },
                           [](Graphic& g, engine::Color v) { g.color = v; });
}

inline tween::Tween DOFillAmount(Image* image, float to, float duration) {
    return detail::TweenOf(image, to, duration, [](Image& i) { return i.fillAmount; },
                           [](Image& i, float v) { i.fillAmount = v; });
}

inline tween::Tween DOAnchorPos(RectTransform* rect, engine::Vector2 to, float duration) {
    return detail::TweenOf(rect, to, duration, [](RectTransform& r) { return r.anchoredPosition; },
                           [](RectTransform& r, engine::Vector2 v) { r.anchoredPosition = v; });
}

inline tween::Tween DOSizeDelta(RectTransform* rect, engine::Vector2 to, float duration) {
    return detail::TweenOf(rect, to, duration, [](RectTransform& r) { return r.sizeDelta; },
                           [](RectTransform& r, engine::Vector2 v) { r.sizeDelta = v; });
}

}  // namespace uikit
