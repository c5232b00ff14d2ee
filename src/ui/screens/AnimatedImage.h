#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "render/Texture.h"
#include "render/ui/Image.h"

// Plays frame-by-frame animations on an image, each frame held for its own delay of
// real time.
class AnimatedImage : public engine::Component {
public:
    using EndEvent = std::function<void()>;

    struct AnimationSet {
        struct Frame {
            render::TexturePtr m_Sprite;
            float m_Delay = 0.1f;
        };

        std::string m_Id;
        std::vector<Frame> m_Frames;
        bool m_Loop = false;
    };

    bool m_SelfInit = false;
    std::vector<AnimationSet> m_AnimationSetsList;
    engine::RoutineHandle m_CurrentAnimation;
    // Looked up on the same object when unset.
    engine::Handle<uikit::Image> m_Image;

    // The first set with that id; nothing happens when there is none.
    void Play(const std::string& animationId, EndEvent animationEndEvent = {});
    void Play(const AnimationSet& animationSet, EndEvent animationEndEvent = {});
    void Stop();
    // Stops and removes the shown frame.
    void Clear();

    bool isPlaying() const { return m_CurrentAnimation.IsRunning(); }
    // The index of the frame on show in the running or last set; -1 before any.
    int currentFrame() const { return currentFrame_; }

protected:
    void OnEnable() override;

private:
    engine::Routine PlayRoutine(AnimationSet set, EndEvent end);
    uikit::Image* image();

    int currentFrame_ = -1;
};
