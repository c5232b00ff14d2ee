/*
 * Drives a scroll view with simulated pointer input, frame by frame, and checks where its content
 * ends up. Make builds the viewport and content for one scroll axis, and Drag turns a gesture into
 * a press, evenly spaced moves and an optional release, with a tick after each. The number of
 * frames sets the gesture's speed, which inertia and page flicks depend on. A test that holds the
 * drag must release the pointer itself before starting another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"
#include "render/ui/Button.h"
#include "render/ui/ScrollView.h"
#include "UIFixture.h"

namespace uikit {
namespace {

using engine::Vector2;

// A 600 x 600 viewport with its lower-left corner at (240, 660), over content that
// starts at the viewport's top left.
class ScrollViewTest : public UIFixture {
protected:
    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    const Vector2 centre{540, 960};

    void Make(bool horizontal, Vector2 contentSize) {
        RectTransform* viewport = Box("viewport", root, 240, 660, 600, 600);
        view = Add<ScrollView>(viewport);
        content = CreateUIObject("content", viewport);
        content->Place({0, 1}, contentSize);
        view->content = content;
        view->horizontal = horizontal;
        // Exactly one axis is enabled, so movement on the other axis would be an error.
        view->vertical = !horizontal;
    }

    // Pointer travel at a steady pace, one step per frame, then a release.
    void Drag(Vector2 from, Vector2 by, int frames, bool release = true) {
        PointerDown(from);
        Tick();
        for (int i = 1; i <= frames; ++i) {
            // Each position is computed from the start rather than added up, so the last step
            // lands on the full travel. A drag of 200 over 10 frames moves 20 pixels a frame.
            PointerMove(from + by * (static_cast<float>(i) / frames));
            Tick();
        }
        if (!release) return;
        PointerUp(from + by);
        Tick();
    }
};

TEST_F(ScrollViewTest, ContentFollowsTheDragAtDragSpeed) {
    Make(false, {600, 1800});
    // Without inertia the content stays where the release left it, which gives the second drag a
    // known start.
    view->inertia = false;
    Drag(centre, {0, 200}, 10, false);
    EXPECT_TRUE(view->isDragging());
    EXPECT_TRUE(engine::Input::pointerClaimedByUI());
    EXPECT_NEAR(content->anchoredPosition.y, 200, 0.01f);
    PointerUp(centre + Vector2{0, 200});
    Tick();
    view->dragSpeed = 0.5f;
    Drag(centre, {0, 200}, 10);
    // The first drag left the content at 200, and the second adds 200 * 0.5 = 100.
    EXPECT_NEAR(content->anchoredPosition.y, 300, 0.01f);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 0.01f) << "vertical only";
}

TEST_F(ScrollViewTest, InertiaGlidesOnAndSlowsToAStop) {
    Make(false, {600, 3000});
    // 60 pixels a frame gives a clear release speed, and the content has 3000 - 600 = 2400 units
    // of travel, far more than the drag uses.
    Drag(centre, {0, 300}, 5);
    float released = content->anchoredPosition.y;
    EXPECT_GT(view->velocity().y, 0);
    RunSeconds(0.2);
    float glided = content->anchoredPosition.y;
    EXPECT_GT(glided, released);
    RunSeconds(5);
    // Compared exactly: the speed must reach zero, not just keep shrinking, or the content would
    // go on creeping.
    EXPECT_EQ(view->velocity().y, 0);
    float stopped = content->anchoredPosition.y;
    RunSeconds(0.5);
    EXPECT_EQ(content->anchoredPosition.y, stopped);
}

TEST_F(ScrollViewTest, ElasticEdgeGivesLessThanThePullAndSpringsBack) {
    Make(false, {600, 1800});
    // The content starts at its top edge, so pulling down goes straight out of range. The elastic
    // edge must yield, but by less than the 300 pixels pulled.
    Drag(centre, {0, -300}, 10, false);
    float pulled = content->anchoredPosition.y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -300);
    PointerUp(centre + Vector2{0, -300});
    Tick();
    RunSeconds(1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);

    // The same pull with clamping must not move the content at all, even while the pointer is
    // still held.
    view->movementType = ScrollMovement::Clamped;
    Drag(centre, {0, -300}, 10, false);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);
    PointerUp(centre);
    Tick();
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageOrTheNextAfterAFlick) {
    struct Case {
        const char* name;
        int from;
        float drag;  // pointer travel to the left, pixels
        int frames;
        int page;
    } cases[] = {
        {"slow, past half a page", 0, 360, 30, 1},
        {"slow, short of half a page", 0, 180, 30, 0},
        {"slow, back past half a page", 1, -400, 30, 0},
        {"quick flick", 0, 120, 2, 1},
        {"quick flick back", 1, -120, 2, 0},
        {"flick past the last page", 2, 120, 2, 2},
    };
    // Three pages of 600 units each. A slow drag of 360 covers 0.6 of a page and moves on, while
    // 180 covers 0.3 and returns. A flick of 120 covers just 0.2, but at 60 pixels a frame instead
    // of 12 its speed turns the page.
    Make(true, {1800, 600});
    view->paging = true;
    std::vector<int> changes;
    view->onPageChanged.Add(this, [&](int page) { changes.push_back(page); });
    for (const auto& c : cases) {
        view->SnapToPage(c.from, false);
        // Jumping to the start page may itself report a change, so the record is emptied to leave
        // only what the drag causes.
        changes.clear();
        Drag(centre, {-c.drag, 0}, c.frames);
        RunSeconds(1);
        EXPECT_EQ(view->currentPage(), c.page) << c.name;
        EXPECT_NEAR(content->anchoredPosition.x, -600.0f * c.page, 0.01f) << c.name;
        EXPECT_FALSE(view->isSnapping()) << c.name;
        // A page change is reported exactly once, and settling back on the starting page reports
        // nothing.
        EXPECT_EQ(changes, c.page == c.from ? std::vector<int>{} : std::vector<int>{c.page}) << c.name;
    }
    EXPECT_EQ(view->pageCount(), 3);
    // Page 7 does not exist, so the request is clamped to the last page, index 2, at -2 * 600 =
    // -1200.
    view->SnapToPage(7, false);
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_NEAR(content->anchoredPosition.x, -1200, 0.01f);
}

TEST_F(ScrollViewTest, DraggingTakesThePressFromAButtonInside) {
    Make(false, {600, 1800});
    RectTransform* rect = CreateUIObject("button", content);
    rect->Place({0.5f, 1}, {400, 200}, {0, -100});
    rect->gameObject()->AddComponent<Image>();
    auto* button = rect->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add(this, [&] { ++clicks; });
    render::Rect r = rect->screenRect();
    Vector2 onButton{r.x + r.width / 2, r.y + r.height / 2};

    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    // Down and back up to the same spot: the button is under the pointer again, yet the drag had it.
    Drag(onButton, {0, 100}, 5, false);
    // Once the scroll view takes over the drag, the button loses its pressed state even though the
    // pointer is still down.
    EXPECT_FALSE(button->isPressed());
    PointerMove(onButton);
    Tick();
    PointerUp(onButton);
    Tick();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uikit
