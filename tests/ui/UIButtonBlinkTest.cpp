#include <gtest/gtest.h>

#include "render/ui/UIObjects.h"
#include "ui/MenusWorld.h"
#include "ui/screens/UIButtonBlink.h"

namespace {

class UIButtonBlinkTest : public MenusWorld {
protected:
    uikit::RectTransform* MakeButton() {
        uikit::RectTransform* button = uikit::CreateUIObject("Button", canvas);
        button->Place({0.5f, 0.5f}, {600, 200});
        return button;
    }
    float StripX(const UIButtonBlink* blink) const { return blink->blinkRT->anchoredPosition.x; }
};

TEST_F(UIButtonBlinkTest, SweepsAcrossThenWaitsAndSweepsAgain) {
    UIButtonBlink* blink = AddButtonBlink(MakeButton());
    Tick();
    // Half the shine area (the 600 wide button less its 100 round ends) and half the 60 strip.
    ASSERT_FLOAT_EQ(blink->blinkTarget, 230.0f);
    EXPECT_TRUE(blink->isBlinking());
    RunSeconds(1.0);
    EXPECT_GT(StripX(blink), -230.0f);
    EXPECT_LT(StripX(blink), 230.0f);
    RunSeconds(1.1);
    EXPECT_FLOAT_EQ(StripX(blink), 230.0f);
    // The next sweep starts within 2.5 to 3 s of the last.
    RunSeconds(0.9);
    EXPECT_LT(StripX(blink), 230.0f);
}

TEST_F(UIButtonBlinkTest, LoopEndsWhenTheButtonIsInactiveAtACycleStart) {
    uikit::RectTransform* button = MakeButton();
    uikit::RectTransform* strip = uikit::CreateUIObject("Strip", canvas);
    strip->sizeDelta = {70, 200};
    // The blink and its strip outside the button, so only the loop's own check stops it.
    auto* blink = strip->gameObject()->AddComponent<UIButtonBlink>();
    blink->blinkRT = strip;
    blink->rt = button;
    blink->SetEnabled(false);
    blink->SetEnabled(true);
    Tick();
    ASSERT_TRUE(blink->isBlinking());
    RunSeconds(0.5);
    button->gameObject()->SetActive(false);
    RunSeconds(0.5);
    // Mid-sweep it goes on; the cycle end finds the button gone.
    EXPECT_TRUE(blink->isBlinking());
    RunSeconds(2.1);
    EXPECT_FALSE(blink->isBlinking());
    EXPECT_FLOAT_EQ(StripX(blink), blink->blinkTarget);
    RunSeconds(3.0);
    EXPECT_FLOAT_EQ(StripX(blink), blink->blinkTarget);
}

TEST_F(UIButtonBlinkTest, ReactivatedButtonBlinksAgain) {
    uikit::RectTransform* button = MakeButton();
    UIButtonBlink* blink = AddButtonBlink(button);
    Tick();
    button->gameObject()->SetActive(false);
    RunSeconds(3.0);
    EXPECT_FALSE(blink->isBlinking());
    button->gameObject()->SetActive(true);
    Tick();
    EXPECT_TRUE(blink->isBlinking());
    EXPECT_FLOAT_EQ(blink->blinkTarget, 230.0f);
    RunSeconds(0.5);
    EXPECT_LT(StripX(blink), 0.0f);
}

}  // namespace
