/*
 * Plays three-frame animation sets on a UI image and checks which texture it shows as time passes.
 * SetUp builds the object and its frames, Set wraps them in a set with 0.1 seconds per frame, and
 * Sample runs the world and records the index shown in each interval. Around that the tests check
 * looping, the end callback, lookup by id, starting on enable, stopping and clearing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/Texture.h"
#include "render/ui/Image.h"
#include "render/ui/UIObjects.h"
#include "ui/MenusWorld.h"
#include "ui/screens/AnimatedImage.h"

namespace {

class AnimatedImageTest : public MenusWorld {
protected:
    void SetUp() override {
        MenusWorld::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The textures have the same white pixel but are separate objects, and Sample tells
            // them apart by pointer.
            frames.push_back(std::make_shared<render::Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}));
        }
        object = uikit::CreateUIObject("Animated", canvas)->gameObject();
        image = object->AddComponent<uikit::Image>();
        animated = object->AddComponent<AnimatedImage>();
    }

    AnimatedImage::AnimationSet Set(const char* id, bool loop) const {
        AnimatedImage::AnimationSet set;
        set.m_Id = id;
        set.m_Loop = loop;
        for (const auto& frame : frames) set.m_Frames.push_back({frame, 0.1f});
        return set;
    }

    // The frame shown in the middle of each of the next `count` tenths of a second.
    std::vector<int> Sample(int count) {
        std::vector<int> shown;
        // The half-interval offset keeps samples in the middle of a frame, away from the moment it
        // changes. A call therefore runs 0.05 + 0.1 * count seconds, and a second call adds its
        // own offset.
        RunSeconds(0.05);
        for (int i = 0; i < count; ++i) {
            // Stays -1 if the image shows none of the frames, so a cleared image can't pass for
            // frame 0.
            int index = -1;
            for (size_t f = 0; f < frames.size(); ++f) {
                if (image->texture == frames[f]) index = static_cast<int>(f);
            }
            shown.push_back(index);
            RunSeconds(0.1);
        }
        return shown;
    }

    std::vector<render::TexturePtr> frames;
    engine::GameObject* object = nullptr;
    uikit::Image* image = nullptr;
    AnimatedImage* animated = nullptr;
};

TEST_F(AnimatedImageTest, LoopingSetWraps) {
    animated->Play(Set("spin", true));
    EXPECT_EQ(Sample(7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_TRUE(animated->isPlaying());
    EXPECT_TRUE(image->preserveAspect);
}

TEST_F(AnimatedImageTest, OneShotStopsOnItsLastFrameAndReportsItsEnd) {
    int ends = 0;
    animated->Play(Set("once", false), [&] { ++ends; });
    // Three samples end at 0.35, just past the set's 0.3 seconds, so the end has been reported by
    // then.
    EXPECT_EQ(Sample(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(animated->isPlaying());
    EXPECT_EQ(Sample(2), (std::vector<int>{2, 2}));
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimatedImageTest, PlayByIdFindsItsSetOrDoesNothing) {
    animated->m_AnimationSetsList = {Set("idle", true), Set("once", false)};
    int ends = 0;
    // An unknown id starts nothing and never runs its callback, so the count of 1 below comes from
    // "once" alone.
    animated->Play("missing", [&] { ++ends; });
    EXPECT_FALSE(animated->isPlaying());
    animated->Play("once", [&] { ++ends; });
    Sample(3);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimatedImageTest, SelfInitPlaysTheFirstSetWhenEnabled) {
    animated->m_AnimationSetsList = {Set("idle", true)};
    animated->m_SelfInit = true;
    // The component was added to an active object before m_SelfInit was set, so the object is
    // switched off and on to enable it again.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(animated->isPlaying());
    EXPECT_EQ(Sample(4), (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(AnimatedImageTest, StopHoldsTheFrameAndClearRemovesIt) {
    animated->Play(Set("spin", true));
    // Sampling ends at 0.25, inside the third frame, which is why Stop holds index 2.
    EXPECT_EQ(Sample(2), (std::vector<int>{0, 1}));
    animated->Stop();
    EXPECT_EQ(Sample(2), (std::vector<int>{2, 2}));
    animated->Clear();
    EXPECT_EQ(image->texture, nullptr);
    EXPECT_FALSE(animated->isPlaying());
}

TEST_F(AnimatedImageTest, FramesWithoutDelayStillTakeAFrameEach) {
    AnimatedImage::AnimationSet set = Set("fast", true);
    for (auto& frame : set.m_Frames) frame.m_Delay = 0.0f;
    animated->Play(set);
    Tick();
    // The index after the first tick is taken as the base, so the test asks only that each later
    // tick moves on by exactly one frame, wrapping after three, even though the delays are zero.
    int first = animated->currentFrame();
    Tick();
    EXPECT_EQ(animated->currentFrame(), (first + 1) % 3);
    Tick();
    EXPECT_EQ(animated->currentFrame(), (first + 2) % 3);
}

}  // namespace
