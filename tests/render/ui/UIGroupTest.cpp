/*
 * Drives one button through a chain of changes to the groups above it and checks, after each, that
 * the static query, the button's own answer and its colour agree. The tree is root, panel, row,
 * button, with a second box beside the panel to move the row into. The steps share this tree and
 * the two group pointers, so each starts from the state the previous one left.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/Button.h"
#include "render/ui/UIGroup.h"
#include "UIFixture.h"

namespace uikit {
namespace {

// Whether a button may be pressed is asked of the groups above it every frame; it must
// follow every way a group can come, go or change above it.
class UIGroupTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        panel = Box("panel", root, 0, 0, 500, 500);
        row = Box("row", panel, 0, 0, 500, 100);
        other = Box("other", root, 600, 0, 100, 100);
        button = Add<Button>(Box("button", row, 0, 0, 100, 50));
    }

    RectTransform* panel = nullptr;
    RectTransform* row = nullptr;
    RectTransform* other = nullptr;
    Button* button = nullptr;
    UIGroup* outer = nullptr;
    UIGroup* inner = nullptr;
};

TEST_F(UIGroupTest, AButtonIsInteractableExactlyWhileNoEnabledGroupAboveSwitchesItOff) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool allowed;
    } steps[] = {
        {"no group", [] {}, true},
        {"an interactable group above", [&] { outer = Add<UIGroup>(panel); }, true},
        {"that group switched off", [&] { outer->interactable = false; }, false},
        {"that group disabled", [&] { outer->SetEnabled(false); }, true},
        {"enabled again", [&] { outer->SetEnabled(true); }, false},
        {"the row moved out from under it", [&] { row->transform()->SetParent(other->transform(), false); }, true},
        {"and back", [&] { row->transform()->SetParent(panel->transform(), false); }, false},
        {"switched on, a refusing group nearer", [&] { outer->interactable = true; inner = Add<UIGroup>(row); inner->SetShown(false); }, false},
        {"the nearer group destroyed", [&] { engine::Destroy(inner); }, true},
        {"a refusing group on the button itself", [&] { Add<UIGroup>(button->GetComponent<RectTransform>())->interactable = false; }, false},
    };
    // Order matters here. "Enabled again" expects false only because interactable was cleared two
    // steps earlier, and destroying the nearer group gives true only because the outer one was
    // switched back on just before.
    for (const Step& step : steps) {
        step.change();
        // A destroyed group goes at the end of its frame; the next one shows it gone.
        Tick();
        Tick();
        EXPECT_EQ(UIGroup::AllowsInteraction(button->gameObject()), step.allowed) << step.what;
        EXPECT_EQ(button->IsInteractable(), step.allowed) << step.what;
        // Comparing two booleans checks both directions: the disabled colour must appear when
        // refused and must be gone when allowed again.
        EXPECT_EQ(button->GetComponent<Graphic>()->tint == button->disabledColor, !step.allowed)
            << step.what << ": the button shows it";
    }
    // By now the row is back under the panel, so the groups sit on the panel and the button, and
    // neither is an ancestor of this box.
    EXPECT_TRUE(UIGroup::AllowsInteraction(other->gameObject())) << "a group elsewhere says nothing here";
    // A null object has no group to refuse it, so the answer is yes.
    EXPECT_TRUE(UIGroup::AllowsInteraction(nullptr));
}

}  // namespace
}  // namespace uikit
