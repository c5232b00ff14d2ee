/*
 * Checks which border pieces of a Shape are drawn for given top, bottom, left and right flags, and
 * that its material reaches the pieces it has. One table ties each piece's name to its member
 * pointer; the fixture walks it both to build a shape and to read the enabled pieces back as a set
 * of names. The tests change the flags through the shape's setters and compare those sets, also
 * with pieces left out or replaced along the way.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "gameplay/Shape.h"
#include "render/Material.h"
#include "render/scene/MeshRenderer.h"
#include "support/TestWorld.h"

namespace {

using Piece = Shape::Renderer Shape::*;

// Member pointers carry no object, so one table serves whichever Shape is at hand through .* and
// ->*. A border piece added to Shape needs an entry here too, or the size comparison in
// EveryPieceIsListedOnce fails.
const std::map<std::string, Piece>& PieceNames() {
    static const std::map<std::string, Piece> names = {
        {"borderTopOuter", &Shape::borderTopOuter},
        {"borderTopInnerLeft", &Shape::borderTopInnerLeft},
        {"borderTopInnerRight", &Shape::borderTopInnerRight},
        {"borderInner", &Shape::borderInner},
        {"borderRight", &Shape::borderRight},
        {"borderTopInnerCutL", &Shape::borderTopInnerCutL},
        {"borderTopInnerCutR", &Shape::borderTopInnerCutR},
        {"borderTopInnerCutNone", &Shape::borderTopInnerCutNone},
        {"borderTopInnerCutV", &Shape::borderTopInnerCutV},
        {"borderTopLeftCutH", &Shape::borderTopLeftCutH},
        {"borderTopLeftCutV", &Shape::borderTopLeftCutV},
        {"borderTopLeftCutHV", &Shape::borderTopLeftCutHV},
        {"borderTopRightCutH", &Shape::borderTopRightCutH},
        {"borderTopRightCutV", &Shape::borderTopRightCutV},
        {"borderTopRightCutHV", &Shape::borderTopRightCutHV},
        {"borderBottomOuter", &Shape::borderBottomOuter},
        {"borderBottomInnerLeft", &Shape::borderBottomInnerLeft},
        {"borderBottomInnerRight", &Shape::borderBottomInnerRight},
        {"borderLeft", &Shape::borderLeft},
        {"borderBottomInnerCutL", &Shape::borderBottomInnerCutL},
        {"borderBottomInnerCutR", &Shape::borderBottomInnerCutR},
        {"borderBottomInnerCutNone", &Shape::borderBottomInnerCutNone},
        {"borderBottomInnerCutV", &Shape::borderBottomInnerCutV},
        {"borderBottomLeftCutH", &Shape::borderBottomLeftCutH},
        {"borderBottomLeftCutV", &Shape::borderBottomLeftCutV},
        {"borderBottomLeftCutHV", &Shape::borderBottomLeftCutHV},
        {"borderBottomRightCutH", &Shape::borderBottomRightCutH},
        {"borderBottomRightCutV", &Shape::borderBottomRightCutV},
        {"borderBottomRightCutHV", &Shape::borderBottomRightCutHV},
    };
    return names;
}

class ShapeTest : public TestWorld {
protected:
    // A shape with every piece present, each on a child object of its own name.
    Shape* MakeShape(const std::set<std::string>& missing = {}) {
        engine::GameObject* root = engine::GameObject::Create("Visual");
        Shape* shape = root->AddComponent<Shape>();
        shape->objectRenderer = engine::GameObject::Create("Cube", root->transform())->AddComponent<render::MeshRenderer>();
        for (const auto& [name, piece] : PieceNames()) {
            // A name in `missing` leaves its field unset, which Shown and the material test then
            // read as a null renderer. The match is by exact text: a misspelt name leaves nothing
            // out.
            if (missing.count(name)) continue;
            shape->*piece = engine::GameObject::Create(name, root->transform())->AddComponent<render::MeshRenderer>();
        }
        return shape;
    }

    // Reads the renderers' own enabled state rather than the shape's flags, so it shows what the
    // setters really did. An absent piece counts as not shown.
    static std::set<std::string> Shown(const Shape& shape) {
        std::set<std::string> shown;
        for (const auto& [name, piece] : PieceNames()) {
            const render::MeshRenderer* renderer = (shape.*piece).get();
            if (renderer && renderer->enabled()) shown.insert(name);
        }
        return shown;
    }
};

TEST_F(ShapeTest, TheFlagsSelectExactlyTheirPieces) {
    struct Case {
        bool t, b, l, r;
        std::set<std::string> shown;
    };
    // Flags come in the order top, bottom, left, right. A corner piece ends in V with only its top
    // or bottom flag on, in H with only its side flag, and in HV with both. For top and right, the
    // top left corner gives CutV, the top right CutHV, the bottom right CutH and the bottom left
    // nothing.
    const Case cases[] = {
        {false, false, false, false, {}},
        {false, true, false, false,
         {"borderBottomOuter", "borderBottomInnerLeft", "borderBottomInnerRight", "borderBottomInnerCutV",
          "borderBottomLeftCutV", "borderBottomRightCutV"}},
        {true, false, false, false,
         {"borderTopOuter", "borderTopInnerLeft", "borderTopInnerRight", "borderTopInnerCutV", "borderTopLeftCutV",
          "borderTopRightCutV"}},
        {false, false, true, false,
         {"borderTopInnerLeft", "borderBottomInnerLeft", "borderInner", "borderLeft", "borderTopInnerCutL",
          "borderBottomInnerCutL", "borderTopLeftCutH", "borderBottomLeftCutH"}},
        {true, false, false, true,
         {"borderTopOuter", "borderTopInnerLeft", "borderTopInnerRight", "borderBottomInnerRight", "borderInner",
          "borderRight", "borderBottomInnerCutR", "borderTopInnerCutNone", "borderBottomRightCutH",
          "borderTopLeftCutV", "borderTopRightCutHV"}},
        {false, false, true, true,
         {"borderTopInnerLeft", "borderTopInnerRight", "borderBottomInnerLeft", "borderBottomInnerRight",
          "borderInner", "borderLeft", "borderRight", "borderTopInnerCutL", "borderTopInnerCutR",
          "borderTopInnerCutNone", "borderBottomInnerCutL", "borderBottomInnerCutR", "borderBottomInnerCutNone",
          "borderTopLeftCutH", "borderTopRightCutH", "borderBottomLeftCutH", "borderBottomRightCutH"}},
    };
    // One shape runs through all the cases, so each starts from the borders the last one left; a
    // piece not switched off again would turn up in the next set.
    Shape* shape = MakeShape();
    for (const Case& c : cases) {
        // Through the setters, in an order that passes through other states first.
        shape->SetLeftBorders(!c.l);
        shape->SetTopBorders(c.t);
        shape->SetBottomBorders(c.b);
        // The first call set the opposite value, so this one is sure to change the left flag, with
        // the new top and bottom already in place.
        shape->SetLeftBorders(c.l);
        shape->SetRightBorders(c.r);
        EXPECT_EQ(Shown(*shape), c.shown) << "T" << c.t << " B" << c.b << " L" << c.l << " R" << c.r;
        EXPECT_TRUE(shape->objectRenderer->enabled()) << "the cube always shows";
        for (const auto& [name, piece] : PieceNames()) {
            EXPECT_EQ(Shape::PieceShown(piece, c.t, c.b, c.l, c.r), c.shown.count(name) == 1) << name;
        }
    }
    // The last case leaves left and right on, so Clear has pieces to hide and flags to reset.
    shape->Clear();
    EXPECT_TRUE(Shown(*shape).empty());
    EXPECT_FALSE(shape->topBordersEnabled || shape->bottomBorderEnabled || shape->leftBordersEnabled ||
                 shape->rightBordersEnabled);
}

TEST_F(ShapeTest, EveryPieceIsListedOnce) {
    const auto& listed = Shape::BorderPieces();
    // Equal sizes alone would let a duplicate make up for a left-out piece; together with a count
    // of one for each name, both lists must hold the same pieces.
    EXPECT_EQ(PieceNames().size(), listed.size());
    for (const auto& [name, piece] : PieceNames()) {
        EXPECT_EQ(std::count(listed.begin(), listed.end(), piece), 1) << name;
    }
}

TEST_F(ShapeTest, TheMaterialGoesToTheCubeAndEveryPresentPiece) {
    Shape* shape = MakeShape({"borderLeft", "borderTopOuter"});
    const render::MaterialPtr red = render::Material::Create(engine::Color(1, 0, 0, 1));
    shape->SetSharedMaterial(red);
    EXPECT_EQ(shape->sharedMaterial(), red);
    for (const auto& [name, piece] : PieceNames()) {
        if (const render::MeshRenderer* renderer = (shape->*piece).get()) {
            EXPECT_EQ(renderer->sharedMaterial(), red) << name;
        }
    }
    shape->SetLeftBorders(true);  // a missing piece is simply skipped
    // borderInner belongs to the left flag's set, so finding it on shows that the absent
    // borderLeft did not stop the rest from switching.
    EXPECT_TRUE(shape->borderInner->enabled());
    EXPECT_FALSE(shape->isVisible()) << "nothing draws it without a camera";
}

// A shape asks only the pieces whose state changes; pieces put in its fields since
// are new to it and get their state and colour whatever it did before.
TEST_F(ShapeTest, PiecesPutInLaterAreSwitchedAndColouredToo) {
    Shape* shape = MakeShape();
    shape->gameObject()->SetActive(false);
    const render::MaterialPtr red = render::Material::Create(engine::Color(1, 0, 0, 1));
    // Sets all four flags to false and the colour to red first, so the same calls further down
    // bring nothing new for the pieces the shape already had.
    shape->SetBorders(false, false, false, false);
    shape->SetSharedMaterial(red);
    engine::GameObject* root = shape->gameObject();
    shape->borderTopOuter = engine::GameObject::Create("new top", root->transform())->AddComponent<render::MeshRenderer>();
    shape->borderLeft = engine::GameObject::Create("new left", root->transform())->AddComponent<render::MeshRenderer>();
    // The new renderer starts enabled, so finding it disabled later must be the shape's doing.
    ASSERT_TRUE(shape->borderTopOuter->enabled());

    shape->SetBorders(false, false, false, false);
    shape->SetSharedMaterial(red);
    EXPECT_FALSE(shape->borderTopOuter->enabled());
    EXPECT_FALSE(shape->borderLeft->enabled());
    EXPECT_EQ(shape->borderTopOuter->sharedMaterial(), red);
    EXPECT_EQ(shape->borderLeft->sharedMaterial(), red);
    shape->SetLeftBorders(true);
    // Names follow the fields, not the objects: the piece called "new left" is reported as
    // borderLeft.
    EXPECT_EQ(Shown(*shape), (std::set<std::string>{"borderTopInnerLeft", "borderBottomInnerLeft", "borderInner",
                                                    "borderLeft", "borderTopInnerCutL", "borderBottomInnerCutL",
                                                    "borderTopLeftCutH", "borderBottomLeftCutH"}));
}

}  // namespace
