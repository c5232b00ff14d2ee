/*
 * Builds the head-up display for several screen sizes and checks the screen rectangles that
 * result, then checks that the pause button reacts to a press. Build has to run first in a test,
 * because it creates the UI system, the safe area and the widgets that later steps reach through
 * ui and root. TopBand turns those widgets into named rectangles, which the parameterised test
 * compares with the safe area, the spawn ring limit and one another. Rectangles have their origin
 * at the lower left, so y is a widget's lower edge and grows upwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/ui/Button.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UISystem.h"
#include "ui/hud/UIGameProgress.h"
#include "UIRootWorld.h"

namespace {

// The game scene puts the spawn line a fifth of the screen below its top; its ring
// reaches a little above it. The display's top band must end before that.
constexpr float kSpawnRingTopFromTop = 0.18f;

struct Part {
    std::string name;
    render::Rect rect;
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: with x 0 and
// width 10 against x 10, the test 10 < 10 is false.
bool Overlap(const render::Rect& a, const render::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const render::Rect& inner, const render::Rect& outer) {
    // Half a unit of slack absorbs rounding in the layout: against an outer edge at 0, an inner
    // edge at -0.4 still passes and one at -0.6 does not.
    const float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string Describe(const render::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

class HudLayoutTest : public UIRootWorld {
protected:
    void Build(int width, int height, std::optional<render::Rect> safe) {
        ui = std::make_unique<uikit::UISystem>();
        // Screen size and safe area are set before any widget exists, so the layout is built
        // against the final measurements.
        ui->SetScreenSize(width, height);
        ui->SetSafeArea(safe);
        safeArea = uikit::CreateUIObject("SafeArea", canvas);
        safeArea->Stretch();
        safeArea->gameObject()->AddComponent<uikit::SafeArea>();
        engine::GameObject* object = engine::GameObject::Create("UIRoot");
        // The root stays inactive while BuildHud works on it and is switched on only afterwards,
        // so it becomes active with its widgets in place. The Tick that follows runs one frame
        // before a test reads any rectangle.
        object->SetActive(false);
        root = object->AddComponent<UIRootScreens>();
        BuildHud(safeArea, *root);
        object->SetActive(true);
        Tick();
    }

    void TearDown() override {
        // The base tears its world down first, so the UI system outlives the objects that were
        // laid out with it.
        UIRootWorld::TearDown();
        ui.reset();
    }

    // The widgets of the top band, the level numbers with the bar they end.
    std::vector<Part> TopBand() const {
        return {{"pause button", RectOf(root->buttonPause.get())},
                {"level bar", RectOf(root->uiLevelProgress.get())},
                {"current level", RectOf(root->progressLevelCurrent.get(), true)},
                {"next level", RectOf(root->progressLevelNext.get(), true)},
                {"score", RectOf(root->textFieldScore.get())},
                {"best score", RectOf(root->textFieldScoreBest.get())},
                {"multiplier", RectOf(root->textFieldX.get())}};
    }

    // A level number's label fills its disc: the disc is the parent.
    static render::Rect RectOf(const engine::Component* part, bool parent = false) {
        // The part is dereferenced without a check, so Build must have filled the root's fields
        // before TopBand is called.
        auto* rect = part->GetComponent<uikit::RectTransform>();
        return parent ? rect->parentRectTransform()->screenRect() : rect->screenRect();
    }

    std::unique_ptr<uikit::UISystem> ui;
    uikit::RectTransform* safeArea = nullptr;
};

struct ScreenCase {
    const char* name;
    int width, height;
    std::optional<render::Rect> safe;
    bool clearsSpawnRing;  // a notch pushes the band down into the ring
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes. It has to stay in the namespace of ScreenCase for that.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class HudLayoutOnScreens : public HudLayoutTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(HudLayoutOnScreens, TopBandStaysInsideTheSafeAreaAboveTheSpawnRingWithoutOverlaps) {
    const ScreenCase& c = GetParam();
    Build(c.width, c.height, c.safe);
    // Read back from the UI system and not from the case, so that the cases without a safe
    // rectangle also have one to compare with.
    const render::Rect safe = ui->safeArea();
    const std::vector<Part> parts = TopBand();
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(Inside(parts[i].rect, safe)) << parts[i].name << " " << Describe(parts[i].rect);
        // Measures how far the widget's lower edge lies below the top, as a share of the height.
        // On a 960 high screen y = 800 gives 160 / 960 = 0.167 and passes the 0.18 limit, while y
        // = 780 gives 0.1875 and fails.
        const float fromTop = (c.height - parts[i].rect.y) / static_cast<float>(c.height);
        if (c.clearsSpawnRing) {
            EXPECT_LT(fromTop, kSpawnRingTopFromTop) << parts[i].name << " reaches the ring";
        }
        // Starting at i + 1 visits each pair once. The exemption below therefore depends on
        // TopBand listing the bar before its two numbers; listed after them, it would be reported
        // as overlapping.
        for (size_t j = i + 1; j < parts.size(); ++j) {
            // The bar holds its two numbers at its ends.
            if (parts[i].name == "level bar" && parts[j].name.find("level") != std::string::npos) continue;
            EXPECT_FALSE(Overlap(parts[i].rect, parts[j].rect))
                << parts[i].name << " " << Describe(parts[i].rect) << " overlaps " << parts[j].name << " "
                << Describe(parts[j].rect);
        }
    }
}

// The notch case ends its safe area at 2310 of 2400, which takes 90 units off the top, and so it
// is excused from the ring check. The last argument turns each case's name into a test name, which
// GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutOnScreens,
                         ::testing::Values(ScreenCase{"Desktop", 540, 960, std::nullopt, true},
                                           ScreenCase{"TallPhone", 1080, 2400, std::nullopt, true},
                                           ScreenCase{"PhoneWithNotch", 1080, 2400,
                                                      render::Rect{0, 0, 1080, 2310}, false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST_F(HudLayoutTest, PauseButtonShowsItsPress) {
    Build(540, 960, std::nullopt);
    uikit::Button& pause = *root->buttonPause;
    uikit::Graphic* face = pause.GetComponent<uikit::Graphic>();
    ASSERT_NE(face, nullptr);
    // Applies the button's current state first, so that the tint sampled next is the resting one
    // that both later comparisons need.
    pause.ApplyState();
    const engine::Color normal = face->tint;
    pause.OnPointerDown({});
    EXPECT_NE(face->tint, normal) << "a pressed button darkens";
    EXPECT_LT(face->rectTransform()->visualScale, 1.0f) << "and sinks a little";
    pause.OnPointerUp({});
    EXPECT_EQ(face->tint, normal);
}

}  // namespace
