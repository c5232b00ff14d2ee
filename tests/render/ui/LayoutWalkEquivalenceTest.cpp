/*
 * Lays out the same random UI trees in two ways, by a plain walk over every active object and by
 * UISystem::ApplyLayout, and requires identical bits from both. Dice drives the building of two
 * canvases with 60 nodes between them, then one mutation per step. A layout writes into the rects
 * that the next one reads, so ExpectSameAsWalk has to put the starting placement back between the
 * two ways. What the UI system leaves is then the start of the next step, so differences that need
 * several layouts to show can still surface.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/LayoutGroup.h"
#include "render/ui/SafeArea.h"
#include "UIFixture.h"

namespace uikit {
namespace {

using engine::GameObject;
using engine::Vector2;

// The layout as a walk over every object of every tree: three passes, parents first,
// then children first, then parents first again. The UI system must leave every rect
// exactly as this does, however it gets there.
void WalkLayout(GameObject& object, bool leavesFirst) {
    // An inactive object ends the walk for everything below it, whereas a disabled layout is only
    // passed over and its children are still visited.
    if (!object.activeSelf()) return;
    if (!leavesFirst) {
        // Fitted before the object's own layout and its children, which depend on the rect it gets
        // here.
        if (SafeArea* safe = object.GetComponent<SafeArea>(); safe && safe->enabled()) safe->Apply();
    }
    LayoutGroup* layout = object.GetComponent<LayoutGroup>();
    bool apply = layout && layout->enabled();
    if (apply && !leavesFirst) layout->Apply();
    engine::Transform* t = object.transform();
    // On the way down a group places its children before they place theirs; on the way up it runs
    // after them, when groups inside it that fit their content already have their new size.
    for (int i = 0; i < t->childCount(); ++i) WalkLayout(*t->GetChild(i)->gameObject(), leavesFirst);
    if (apply && leavesFirst) layout->Apply();
}

// Each canvas gets all three passes before the next one starts. The last pass carries the sizes
// found on the way up back down to the children and the safe areas.
void WalkAllTrees(const UISystem& ui) {
    for (Canvas* canvas : ui.RootCanvases()) {
        WalkLayout(*canvas->gameObject(), false);
        WalkLayout(*canvas->gameObject(), true);
        WalkLayout(*canvas->gameObject(), false);
    }
}

// A fixed-seed generator, so a failure replays the same trees.
class Dice {
public:
    // The seed must not be zero: shifting and xoring zero gives zero again, and every draw would
    // be the same.
    explicit Dice(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    // Multiples of 0.25 keep the values readable in a failure message, yet they still
    // round once scaled, rotated or divided.
    float Between(float lo, float hi) {
        // Both ends can come up: Between(0, 1) draws Below(5), 0 to 4, and so gives 0, 0.25, 0.5,
        // 0.75 or 1.
        return lo + static_cast<float>(Below(static_cast<int>((hi - lo) * 4) + 1)) * 0.25f;
    }

private:
    uint32_t state_;
};

// Holds the floats as raw bits, so that comparing tells 0 from -0 and finds a NaN equal to itself,
// neither of which a float comparison does.
struct Placement {
    std::vector<uint32_t> bits;
    bool operator==(const Placement&) const = default;
};

class LayoutWalkEquivalenceTest : public UIFixture {
protected:
    std::vector<RectTransform*> rects;
    std::vector<Canvas*> canvases;

    void BuildTrees(Dice& dice) {
        canvases = {canvas, CreateCanvas("second", 1)};
        canvases[1]->scaleMode = CanvasScaleMode::ConstantPixelSize;
        canvases[1]->constantScaleFactor = 1.5f;
        rects = {root, canvases[1]->GetComponent<RectTransform>()};
        for (int i = 0; i < 60; ++i) {
            // The parent is drawn from all rects so far, the two canvases included, so trees grow
            // both wide and deep and can't contain a loop.
            RectTransform* parent = rects[dice.Below(static_cast<int>(rects.size()))];
            RectTransform* rect = CreateUIObject("node" + std::to_string(i), parent);
            Scatter(dice, *rect);
            rects.push_back(rect);
            if (dice.Chance(35)) AddLayout(dice, *rect->gameObject());
            if (dice.Chance(8)) rect->gameObject()->AddComponent<SafeArea>();
            if (dice.Chance(10)) rect->gameObject()->SetActive(false);
        }
    }

    // Half of the rects get a single anchor point. The others draw both anchors freely, so the
    // maximum may lie below the minimum, and sizeDelta may be negative too.
    void Scatter(Dice& dice, RectTransform& rect) {
        rect.anchorMin = {dice.Between(0, 1), dice.Between(0, 1)};
        rect.anchorMax = dice.Chance(50) ? rect.anchorMin : Vector2{dice.Between(0, 1), dice.Between(0, 1)};
        rect.pivot = {dice.Between(0, 1), dice.Between(0, 1)};
        rect.sizeDelta = {dice.Between(-50, 300), dice.Between(-50, 300)};
        rect.anchoredPosition = {dice.Between(-100, 100), dice.Between(-100, 100)};
        if (dice.Chance(10)) rect.transform()->SetLocalEulerAngles({0, 0, dice.Between(0, 90)});
        if (dice.Chance(10)) rect.transform()->SetLocalScale({dice.Between(0.5f, 2), dice.Between(0.5f, 2), 1});
    }

    void AddLayout(Dice& dice, GameObject& object) {
        // The cast gives both arms of the conditional a common type, as pointers to the two layout
        // classes don't convert to each other.
        LayoutGroup* layout = dice.Chance(50) ? static_cast<LayoutGroup*>(object.AddComponent<VerticalLayout>())
                                              : object.AddComponent<HorizontalLayout>();
        Configure(dice, *layout);
        if (dice.Chance(10)) layout->SetEnabled(false);
    }

    void Configure(Dice& dice, LayoutGroup& layout) {
        layout.padding = {dice.Between(0, 20), dice.Between(0, 20), dice.Between(0, 20), dice.Between(0, 20)};
        layout.spacing = dice.Between(0, 15);
        layout.childAlignment = static_cast<ChildAlignment>(dice.Below(9));
        layout.controlChildWidth = dice.Chance(40);
        layout.controlChildHeight = dice.Chance(40);
        layout.fitContent = dice.Chance(40);
    }

    // Skips the canvases' own rects, which BuildTrees puts at 0 and 1: with 62 rects the index
    // runs from 2 to 61.
    RectTransform* AnyRect(Dice& dice) { return rects[2 + dice.Below(static_cast<int>(rects.size()) - 2)]; }

    // One change of a kind the layout reads, or of the set of things it lays out.
    void Mutate(Dice& dice) {
        RectTransform* rect = AnyRect(dice);
        GameObject* object = rect->gameObject();
        switch (dice.Below(14)) {
            case 0: Scatter(dice, *rect); break;
            case 1: object->SetActive(!object->activeSelf()); break;
            case 2: rect->transform()->SetSiblingIndex(dice.Below(4)); break;
            case 3: {
                RectTransform* parent = rects[dice.Below(static_cast<int>(rects.size()))];
                // Hanging an object below one of its own descendants would close a loop, so such a
                // draw changes nothing.
                if (!parent->transform()->IsChildOf(rect->transform())) {
                    rect->transform()->SetParent(parent->transform(), false);
                }
                break;
            }
            case 4: AddLayout(dice, *object); break;
            case 5:
                if (auto* layout = object->GetComponent<LayoutGroup>()) engine::DestroyImmediate(layout);
                break;
            case 6:
                if (auto* layout = object->GetComponent<LayoutGroup>()) layout->SetEnabled(!layout->enabled());
                break;
            case 7:
                if (auto* safe = object->GetComponent<SafeArea>()) {
                    engine::DestroyImmediate(safe);
                } else {
                    object->AddComponent<SafeArea>();
                }
                break;
            case 8: ui->SetScreenSize(600 + dice.Below(600), 900 + dice.Below(1200)); break;
            case 9: {
                float x = dice.Between(0, 40), y = dice.Between(0, 90);
                // Can reach x 40 + 600 = 640 and y 90 + 900 = 990, past the edges of the smallest
                // screen drawn above, 600 x 900.
                ui->SetSafeArea(render::Rect{x, y, dice.Between(400, 600), dice.Between(700, 900)});
                break;
            }
            case 10: canvases[1]->SetEnabled(!canvases[1]->enabled()); break;
            case 11:
                if (auto* layout = object->GetComponent<LayoutGroup>()) Configure(dice, *layout);
                break;
            case 12:
                canvases[0]->matchWidthOrHeight = dice.Between(0, 1);
                canvases[1]->constantScaleFactor = dice.Between(0.5f, 2);
                break;
            case 13: rect->visualScale = dice.Between(0.5f, 1.5f); break;
        }
    }

    // Stores eight floats per rect in the order of rects, 62 * 8 = 496 for a full pair of trees.
    // Restore must read them in the same order.
    Placement Capture() const {
        Placement p;
        for (const RectTransform* r : rects) {
            for (float f : {r->anchorMin.x, r->anchorMin.y, r->anchorMax.x, r->anchorMax.y, r->sizeDelta.x,
                            r->sizeDelta.y, r->anchoredPosition.x, r->anchoredPosition.y}) {
                p.bits.push_back(std::bit_cast<uint32_t>(f));
            }
        }
        return p;
    }

    void Restore(const Placement& p) {
        size_t i = 0;
        // Braced lists evaluate from left to right, so the calls below read x before y. As plain
        // function arguments their order would be open.
        auto next = [&] { return std::bit_cast<float>(p.bits[i++]); };
        for (RectTransform* r : rects) {
            r->anchorMin = {next(), next()};
            r->anchorMax = {next(), next()};
            r->sizeDelta = {next(), next()};
            r->anchoredPosition = {next(), next()};
        }
    }

    // Lays the trees out both ways from the same state; the state left is the UI system's.
    void ExpectSameAsWalk(const std::string& when) {
        Placement before = Capture();
        WalkAllTrees(*ui);
        Placement walked = Capture();
        Restore(before);
        ui->ApplyLayout();
        ASSERT_TRUE(Capture() == walked) << when;
    }
};

TEST_F(LayoutWalkEquivalenceTest, EveryRectEndsBitForBitAsAFullWalkLeavesItAfterAnyChange) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // The multiplier is odd, so modulo 2^32 none of these seeds turns into the zero that Dice
        // can't leave.
        Dice dice(seed * 2654435761u);
        BuildTrees(dice);
        std::string tree = "seed " + std::to_string(seed);
        ExpectSameAsWalk(tree + ", first layout");
        // Unchanged trees too: a layout may need more than one round to settle.
        ExpectSameAsWalk(tree + ", second layout");
        // A failed ASSERT_TRUE returns only from ExpectSameAsWalk, so the loop has to ask for the
        // failure itself.
        for (int step = 0; step < 80 && !HasFatalFailure(); ++step) {
            Mutate(dice);
            ExpectSameAsWalk(tree + ", step " + std::to_string(step));
            // Ticks release destroyed layout components, and lay out as the frame does.
            if (step % 20 == 19) Tick();
        }
        if (HasFatalFailure()) return;
        // The fixture's canvas goes as well, so canvas and root must point at a new one before
        // BuildTrees reads them. Safe area and screen size are put back because mutations may have
        // changed them.
        for (Canvas* c : canvases) engine::DestroyImmediate(c->gameObject());
        Tick();
        canvas = CreateCanvas();
        root = canvas->GetComponent<RectTransform>();
        ui->SetSafeArea(std::nullopt);
        ui->SetScreenSize(1080, 1920);
    }
}

}  // namespace
}  // namespace uikit
