/*
 * Plays pointer sequences against buttons, toggles and groups and checks which element gets the
 * press, whether a click results and what is drawn meanwhile. The helpers pair a pointer event
 * with one Tick, because the tests look at the outcome after a frame has run. Clicks and toggle
 * changes come back through listeners that write into the test's own locals. Expected values are
 * therefore running totals, and within a test the order of taps matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"
#include "render/ui/Button.h"
#include "render/ui/Label.h"
#include "render/ui/Toggle.h"
#include "render/ui/UIGroup.h"
#include "UIFixture.h"

namespace uikit {
namespace {

using engine::Vector2;

class UIInputTest : public UIFixture {
protected:
    // A 200 x 100 button with its lower-left corner at (100, 100).
    Button* MakeButton(RectTransform* parent, int& clicks, Vector2 at = {100, 100}) {
        RectTransform* rect = Box("button", parent, at.x, at.y, 200, 100);
        Button* button = Add<Button>(rect);
        // The listener holds a reference to the caller's counter, so the counter has to live at
        // least as long as the button can still be clicked.
        button->onClick.Add(this, [&clicks] { ++clicks; });
        return button;
    }

    void Press(Vector2 p) {
        PointerDown(p);
        Tick();
    }
    void MoveTo(Vector2 p) {
        PointerMove(p);
        Tick();
    }
    void Release(Vector2 p) {
        PointerUp(p);
        Tick();
    }
};

// The press decides the target and the release confirms it. In "out and back in" the pointer
// leaves at x 400, past the right edge at 300, and returns to 200, which still counts. Starting at
// 400 and releasing at 150 does not.
TEST_F(UIInputTest, ClicksOnlyWhenReleasedOverTheButtonThePressBeganOn) {
    struct Case {
        const char* name;
        Vector2 down;
        std::vector<Vector2> moves;
        Vector2 up;
        int clicks;
    } cases[] = {
        {"tap", {150, 150}, {}, {150, 150}, 1},
        {"moved within", {150, 150}, {{260, 180}}, {280, 190}, 1},
        {"released outside", {150, 150}, {{400, 150}}, {400, 150}, 0},
        {"out and back in", {150, 150}, {{400, 150}, {200, 150}}, {200, 150}, 1},
        {"pressed outside, released on it", {400, 150}, {{150, 150}}, {150, 150}, 0},
    };
    for (const auto& c : cases) {
        int clicks = 0;
        Button* button = MakeButton(root, clicks);
        Press(c.down);
        for (Vector2 m : c.moves) MoveTo(m);
        Release(c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // Removed at once rather than at the end of the frame, so the next case's button at the
        // same place is alone, and no listener is left referring to this round's counter.
        engine::DestroyImmediate(button->gameObject());
    }
}

TEST_F(UIInputTest, APressAndReleaseInOneFrameStillClicks) {
    int clicks = 0;
    MakeButton(root, clicks);
    // Both events arrive before the single Tick, so a handler that looked just at the pointer's
    // final state would miss the click.
    PointerDown({150, 150});
    PointerUp({150, 150});
    Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIInputTest, ThePressIsClaimedOnlyOverInteractiveElements) {
    int clicks = 0;
    Button* button = MakeButton(root, clicks);
    // A label on the button takes the raycast; the press still belongs to the button.
    RectTransform* caption = CreateUIObject("caption", button->GetComponent<RectTransform>());
    caption->Stretch();
    Add<Label>(caption)->raycastTarget = true;
    Box("plain panel", root, 500, 500, 200, 200);
    RectTransform* greyed = Box("greyed", root, 100, 800, 200, 100);
    // Greyed out, yet the table below expects it to claim the press: a disabled button still keeps
    // the pointer from the game behind it.
    Add<Button>(greyed)->interactable = false;

    struct Case {
        const char* name;
        Vector2 at;
        bool claimed;
    } cases[] = {
        {"button", {120, 110}, true},
        {"label on the button", {200, 150}, true},
        {"non-interactable button", {150, 850}, true},
        {"plain image", {600, 600}, false},
        {"nothing", {900, 1500}, false},
    };
    for (const auto& c : cases) {
        Press(c.at);
        // Read while the pointer is still down, after the frame that handled the press.
        EXPECT_EQ(engine::Input::pointerClaimedByUI(), c.claimed) << c.name;
        Release(c.at);
    }
    // The presses on the button and on its label count. The greyed button has no listener on this
    // counter, and the last two cases hit no button.
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIInputTest, NonInteractableGroupStopsClicksAndRaycastBlockingIsSeparate) {
    int clicks = 0;
    RectTransform* panel = CreateUIObject("panel", root);
    panel->Stretch();
    UIGroup* group = Add<UIGroup>(panel);
    MakeButton(panel, clicks);

    // The flag is changed between taps without rebuilding anything, so it has to be consulted when
    // the tap happens.
    group->interactable = false;
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);

    // An overlay above the button blocks it until it stops blocking raycasts.
    RectTransform* overlay = Box("overlay", root, 0, 0, 1080, 1920);
    UIGroup* overlayGroup = Add<UIGroup>(overlay);
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    overlayGroup->blocksRaycasts = false;
    Tap({150, 150});
    EXPECT_EQ(clicks, 2);
    // With blocksRaycasts still false, disabling the group takes its exemption away. The overlay's
    // image blocks again and the count stays at 2.
    overlayGroup->SetEnabled(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 2) << "a disabled group lets nothing through";
    overlayGroup->SetEnabled(true);

    // Both groups are hidden, so neither the overlay nor the button beneath it can take the tap,
    // and the press is left unclaimed.
    overlayGroup->SetShown(false);
    group->SetShown(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 2) << "a hidden group lets the pointer through to the game";
    EXPECT_FALSE(engine::Input::pointerClaimedByUI());
}

TEST_F(UIInputTest, TheTopmostElementTakesThePress) {
    int under = 0, over = 0, otherCanvas = 0;
    MakeButton(root, under);
    MakeButton(root, over, {150, 120});
    // The point lies in both buttons: the first covers x 100 to 300 and y 100 to 200, the second x
    // 150 to 350 and y 120 to 220. The later sibling wins.
    Tap({220, 150});
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);

    // Created first but sorted above: the overlay canvas wins.
    Canvas* top = CreateCanvas("top", 5);
    // This button covers x 200 to 400 and y 130 to 230, so the same point now hits three buttons,
    // and the canvas order, 5 against 1, decides.
    MakeButton(top->GetComponent<RectTransform>(), otherCanvas, {200, 130});
    canvas->sortOrder = 1;
    Tap({220, 150});
    EXPECT_EQ(otherCanvas, 1);
    EXPECT_EQ(over, 1);
    // An inactive canvas must drop out of the hit test, which hands the tap back to the upper
    // button of the first canvas.
    top->gameObject()->SetActive(false);
    Tap({220, 150});
    EXPECT_EQ(over, 2);
}

TEST_F(UIInputTest, PressedStateTintsAndScalesTheTargetGraphic) {
    int clicks = 0;
    Button* button = MakeButton(root, clicks);
    auto* image = button->GetComponent<Image>();
    auto* rect = button->GetComponent<RectTransform>();
    Press({150, 150});
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->tint, button->pressedColor);
    EXPECT_FLOAT_EQ(rect->visualScale, button->pressedScale);
    // The press is still held, but x 600 is beyond the button's right edge at 300, so the look
    // returns to normal before the release.
    MoveTo({600, 150});
    EXPECT_EQ(image->tint, button->normalColor) << "shown released while the pointer is off it";
    Release({600, 150});
    EXPECT_FLOAT_EQ(rect->visualScale, 1.0f);
    button->interactable = false;
    Tick();
    EXPECT_EQ(image->tint, button->disabledColor);
}

TEST_F(UIInputTest, DestroyedPressTargetIsForgotten) {
    int clicks = 0;
    Button* button = MakeButton(root, clicks);
    Press({150, 150});
    // The destruction happens while the button is held. The Tick lets it complete, so the release
    // meets a press whose target no longer exists.
    engine::Destroy(button->gameObject());
    Tick();
    Release({150, 150});
    EXPECT_EQ(clicks, 0);
}

class ToggleTest : public UIInputTest {
protected:
    Toggle* MakeToggle(Vector2 at, std::vector<bool>& changes) {
        RectTransform* rect = Box("toggle", root, at.x, at.y, 100, 100);
        Toggle* toggle = Add<Toggle>(rect);
        // The check mark is a child inset by 10 on each side, so a tap in the middle lands on it
        // and still has to reach the toggle.
        RectTransform* check = Box("check", rect, 10, 10, 80, 80);
        toggle->graphic = check->GetComponent<Image>();
        toggle->onValueChanged.Add(this, [&changes](bool on) { changes.push_back(on); });
        return toggle;
    }
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheGraphicOnlyWhenOn) {
    std::vector<bool> changes;
    Toggle* toggle = MakeToggle({100, 100}, changes);
    Tick();
    EXPECT_FALSE(toggle->graphic->enabled());
    Tap({150, 150});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->graphic->enabled());
    Tap({150, 150});
    EXPECT_FALSE(toggle->graphic->enabled());
    // The second argument suppresses the notification: the list below still holds just the two
    // entries from the taps.
    toggle->SetIsOn(true, false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
    std::vector<bool> a, b;
    Toggle* first = MakeToggle({100, 100}, a);
    Toggle* second = MakeToggle({300, 100}, b);
    ToggleGroup* group = root->gameObject()->AddComponent<ToggleGroup>();
    first->SetGroup(group);
    second->SetGroup(group);
    // Switched on in code, which notifies as a tap would: this is the leading true in the first
    // toggle's list. The false after it comes from the tap on the second toggle.
    first->SetIsOn(true);
    Tap({350, 150});
    EXPECT_FALSE(first->isOn());
    EXPECT_TRUE(second->isOn());
    EXPECT_EQ(group->activeToggle(), second);
    // Tapping the active member again changes nothing and notifies nobody, so the second toggle's
    // list gains no entry here.
    Tap({350, 150});
    EXPECT_TRUE(second->isOn()) << "the one that is on stays on without allowSwitchOff";
    // With this set, the same tap turns the last member off. The group then has no active toggle,
    // and the second list ends in false.
    group->allowSwitchOff = true;
    Tap({350, 150});
    EXPECT_EQ(group->activeToggle(), nullptr);
    EXPECT_EQ(a, (std::vector<bool>{true, false}));
    EXPECT_EQ(b, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace uikit
