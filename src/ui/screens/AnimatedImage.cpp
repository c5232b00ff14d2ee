/*
 * Steps an image through a set's textures in one routine. Both Play overloads end in the second,
 * which stops the running set first, so at most one set plays at a time. The routine holds each
 * frame, advances and, after the last frame of a set that does not loop, calls the end callback.
 */
#include "ui/screens/AnimatedImage.h"

#include <utility>

#include "engine/GameObject.h"

uikit::Image* AnimatedImage::image() {
    if (!m_Image) m_Image = GetComponent<uikit::Image>();
    return m_Image.get();
}

void AnimatedImage::OnEnable() {
    if (m_SelfInit && !m_AnimationSetsList.empty()) Play(m_AnimationSetsList.front());
}

void AnimatedImage::Play(const std::string& animationId, EndEvent animationEndEvent) {
    for (const AnimationSet& set : m_AnimationSetsList) {
        if (set.m_Id == animationId) return Play(set, std::move(animationEndEvent));
    }
}

void AnimatedImage::Play(const AnimationSet& animationSet, EndEvent animationEndEvent) {
    Stop();
    // An empty set has still stopped the one before it, and its end callback is not called; past
    // this point the routine can read frame 0 unchecked.
    if (animationSet.m_Frames.empty()) return;
    // The routine keeps its own copy, so the list may change while it plays.
    m_CurrentAnimation = StartRoutine(PlayRoutine(animationSet, std::move(animationEndEvent)));
}

void AnimatedImage::Stop() { m_CurrentAnimation.Stop(); }

void AnimatedImage::Clear() {
    Stop();
    if (uikit::Image* target = image()) target->texture = nullptr;
}

engine::Routine AnimatedImage::PlayRoutine(AnimationSet set, EndEvent end) {
    const int count = static_cast<int>(set.m_Frames.size());
    int index = 0;
    while (true) {
        currentFrame_ = index;
        if (uikit::Image* target = image()) {
            target->preserveAspect = true;
            target->texture = set.m_Frames[index].m_Sprite;
        }
        const float delay = set.m_Frames[index].m_Delay;
        // A frame without a delay still stays a frame, so a looping set of them cannot
        // spin within one frame.
        if (delay > 0.0f) {
            co_await engine::RealSeconds{delay};
        } else {
            co_await engine::NextFrame{};
        }
        // With three frames the index runs 0, 1, 2; then a looping set returns to 0, and another
        // leaves once frame 2 has had its delay.
        if (index + 1 < count) {
            ++index;
        } else if (set.m_Loop) {
            index = 0;
        } else {
            break;
        }
    }
    if (end) end();
}
