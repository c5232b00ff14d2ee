/*
 * Checks that the shipped figures, segments and balance defaults agree with each other, and that
 * the parsers drop bad entries. Most checks work on a column of four quadrants per layer:
 * SegmentLayers turns a segment into quadrant masks and can record which figure owns each cell,
 * FiguresHeldUp works out from those owners what stands, and LayerFootprints gathers the masks a
 * figure layer can cover. The last test switches the asset folder through an environment variable
 * and must restore it, since the setting is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/assets/AssetFolder.h"
#include "app/assets/ColumnCells.h"
#include "app/assets/FigureLibrary.h"
#include "app/assets/SegmentLibrary.h"
#include "app/assets/SceneDefinitions.h"
#include "app/scenes/GameScene.h"

namespace {

using app::ColumnCell;

constexpr int kAllQuadrants = 0b1111;

app::FigureDefinitions ShippedFigures() {
    return app::ParseFigureDefinitions(app::ReadTextFile((app::AssetFolder() / "figures.json").string()));
}

std::vector<app::SegmentDefinition> ShippedSegments() {
    return app::ParseSegmentDefinitions(app::ReadTextFile((app::AssetFolder() / "segments.json").string()));
}

// The result points into `all`, so it is valid only while that object lives unchanged. Tutorial
// figures are not searched, and an unknown name gives nullptr.
const app::FigureDefinition* FindFigure(const app::FigureDefinitions& all, const std::string& name) {
    for (const auto& figure : all.figures) {
        if (figure.name == name) return &figure;
    }
    return nullptr;
}

// The figure names each balance tier of the built-in defaults lists.
std::map<std::string, std::set<std::string>> TierFigureNames() {
    auto defaults = nlohmann::json::parse(app::ReadTextFile((app::AssetFolder() / "defaults.json").string()));
    std::map<std::string, std::set<std::string>> tiers;
    for (const auto& entry : defaults.at("entries")) {
        const std::string key = entry.value("key", "");
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test; entries with other keys are not tiers.
        if (key.rfind("cfg_", 0) != 0) continue;
        const auto& value = entry.at("value");
        // A tier's value may be a JSON object or a string that itself holds JSON, which then needs
        // a second parse.
        auto config = value.is_string() ? nlohmann::json::parse(value.get<std::string>()) : value;
        // A tier gets its map entry only through a listed figure, so one with an empty list is
        // absent from the result and shows up in the caller's count of tiers.
        for (const auto& figure : config.at("figures")) tiers[key].insert(figure.at("n").get<std::string>());
    }
    return tiers;
}

// Bitmask of occupied quadrants per layer of a segment, lowest layer first.
std::vector<int> SegmentLayers(const app::SegmentDefinition& segment, const app::FigureDefinitions& figures,
                               std::map<std::pair<int, int>, size_t>* owners = nullptr) {
    std::vector<int> layers(static_cast<size_t>(segment.height), 0);
    for (size_t index = 0; index < segment.figures.size(); ++index) {
        const auto& placed = segment.figures[index];
        const auto* figure = FindFigure(figures, placed.templateName);
        EXPECT_NE(figure, nullptr) << segment.name << " uses unknown figure " << placed.templateName;
        // EXPECT_NE records the failure but does not stop, so the null pointer must be skipped
        // here.
        if (!figure) continue;
        const auto rotation = engine::Quaternion::Euler(placed.flip, placed.yaw, 0);
        for (const auto& brick : figure->bricks) {
            const engine::Vector3 local = placed.position + rotation * brick;
            // Positions are measured from the segment's top layer, with layers 0.2 apart. At
            // height 4, y = 0 gives level 3 and y = -0.6 gives -3 + 3 = level 0. Rounding absorbs
            // the small errors that the rotation leaves in y.
            const int level = static_cast<int>(std::lround(local.y / 0.2f)) + segment.height - 1;
            const int quadrant = app::QuadrantOf(local.x, local.z);
            EXPECT_TRUE(level >= 0 && level < segment.height)
                << segment.name << ": " << placed.templateName << " reaches outside the segment (level " << level << ")";
            // The expectation above does not stop the loop, and such a level would index outside
            // the vector.
            if (level < 0 || level >= segment.height) continue;
            int& layer = layers[static_cast<size_t>(level)];
            // The bit is tested before it is set, so a second brick in the same cell is reported
            // instead of vanishing in the mask.
            EXPECT_EQ(layer & (1 << quadrant), 0) << segment.name << ": two bricks share a cell at level " << level;
            layer |= 1 << quadrant;
            if (owners) (*owners)[{level, quadrant}] = index;
        }
    }
    return layers;
}

// The figures of a segment that stand, directly or through other standing figures, on
// the cells of `ground` (a quadrant mask) under its lowest layer.
std::set<size_t> FiguresHeldUp(const std::map<std::pair<int, int>, size_t>& owners, int ground) {
    std::set<size_t> held;
    // Repeats until a full pass adds nothing, because a figure visited early may rest on one that
    // is only found to stand later. It ends because `held` only grows and is bounded by the number
    // of figures.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [cell, owner] : owners) {
            if (held.count(owner)) continue;
            const auto [level, quadrant] = cell;
            auto below = owners.find({level - 1, quadrant});
            const bool onGround = level == 0 && (ground & (1 << quadrant)) != 0;
            // A brick resting on a lower brick of its own figure gives no support; otherwise a
            // column could hold itself in the air.
            const bool onFigure = below != owners.end() && below->second != owner && held.count(below->second);
            // The insert stands to the left of || so that it runs even when `grew` is already
            // true; the other way round, short-circuiting would skip it.
            if (onGround || onFigure) grew = held.insert(owner).second || grew;
        }
    }
    return held;
}

// Quadrant masks that one layer of some figure covers in some orientation.
std::set<int> LayerFootprints(const app::FigureDefinitions& figures) {
    std::set<int> footprints;
    for (const auto& figure : figures.figures) {
        for (const auto& orientation : app::PlayerOrientations()) {
            auto cells = app::OrientedCells(figure.bricks, orientation);
            if (!cells) continue;
            std::map<int, int> byLevel;
            // Each level gives its own mask: cells in quadrants 2 and 3 at level 0 and quadrant 3
            // at level 1 yield 0b1100 and 0b1000.
            for (const auto& cell : *cells) byLevel[cell.level] |= 1 << cell.quadrant;
            for (const auto& [level, mask] : byLevel) footprints.insert(mask);
        }
    }
    return footprints;
}

TEST(SceneData, FiguresCoverEveryBalanceNameAndTheTutorial) {
    const auto figures = ShippedFigures();
    std::set<std::string> names;
    for (const auto& figure : figures.figures) names.insert(figure.name);
    // A new template has to be added here and to at least one tier in defaults.json, and the scene
    // test that counts 11 figure prefabs has to follow.
    const std::set<std::string> expected = {"Single", "Column2", "Column3", "Domino", "Corner3", "Square4",
                                            "Step2", "Corner2Layers", "Tee4", "Zig4", "Column4"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(figures.tutorial.size(), 2u);
    EXPECT_EQ(figures.tutorial[0].name, "TutorialA");
    EXPECT_EQ(figures.tutorial[1].name, "TutorialB");

    std::set<std::string> reachable;
    const auto tiers = TierFigureNames();
    EXPECT_EQ(tiers.size(), 5u);
    for (const auto& [tier, tierNames] : tiers) {
        for (const auto& name : tierNames) {
            // Together with the final comparison this checks both directions: a tier may not name
            // a missing template, and a template may not be left out of every tier.
            EXPECT_TRUE(names.count(name)) << tier << " names " << name << ", which no template has";
            reachable.insert(name);
        }
    }
    EXPECT_EQ(reachable, names) << "every template appears in some tier";
}

TEST(SceneData, EveryFigureFitsTheColumnInAllEightOrientations) {
    const auto figures = ShippedFigures();
    std::vector<app::FigureDefinition> all = figures.figures;
    all.insert(all.end(), figures.tutorial.begin(), figures.tutorial.end());
    for (const auto& figure : all) {
        for (const auto& orientation : app::PlayerOrientations()) {
            auto cells = app::OrientedCells(figure.bricks, orientation);
            // Has to be an ASSERT, because the optional is dereferenced just below.
            ASSERT_TRUE(cells.has_value()) << figure.name << " leaves the column when turned";
            std::set<std::pair<int, int>> distinct;
            for (const auto& cell : *cells) distinct.insert({cell.level, cell.quadrant});
            EXPECT_EQ(distinct.size(), figure.bricks.size()) << figure.name << " has two bricks in one cell";
        }
    }
}

TEST(SceneData, SegmentsHaveNoCompleteLayerAndEveryGapFitsSomeFigure) {
    const auto figures = ShippedFigures();
    const auto footprints = LayerFootprints(figures);
    const auto segments = ShippedSegments();
    ASSERT_GE(segments.size(), 3u);
    for (const auto& segment : segments) {
        const auto layers = SegmentLayers(segment, figures);
        for (size_t level = 0; level < layers.size(); ++level) {
            // The open cells of the layer: 0b0111 leaves 0b1000, which a single brick fills. The
            // gap must match a footprint exactly, so one that would take two figures side by side
            // does not pass.
            const int gap = kAllQuadrants & ~layers[level];
            EXPECT_NE(gap, 0) << segment.name << " layer " << level << " is complete";
            EXPECT_TRUE(footprints.count(gap))
                << segment.name << " layer " << level << " leaves a gap (mask " << gap << ") no figure layer fills";
        }
    }
}

TEST(SceneData, SegmentFiguresRestOnTheFloorOrOnAnotherFigure) {
    const auto figures = ShippedFigures();
    for (const auto& segment : ShippedSegments()) {
        std::map<std::pair<int, int>, size_t> owners;
        // Called for the owner map it fills; the masks are not needed here.
        SegmentLayers(segment, figures, &owners);
        // With the whole floor as ground, any figure that has a brick in the lowest layer stands,
        // and the others must rest on a standing figure.
        EXPECT_EQ(FiguresHeldUp(owners, kAllQuadrants).size(), segment.figures.size())
            << segment.name << " has a figure hanging in the air";
        // At least one brick must lie in the top layer. The stacking test relies on this, as it
        // takes the last mask of a segment as the ground for the next one.
        EXPECT_NE(owners.count({segment.height - 1, 0}) + owners.count({segment.height - 1, 1}) +
                      owners.count({segment.height - 1, 2}) + owners.count({segment.height - 1, 3}),
                  0u)
            << segment.name << ": its height overstates its top layer";
    }
}

// The game appends a segment below the tower and removes the old floor, so the
// figures that stood on it must land on the new segment's top layer; one that hangs
// over a gap would drop into it at the start of a game and clear a layer for free.
TEST(SceneData, EverySegmentStandsOnEveryOtherWithoutAFigureDropping) {
    const auto figures = ShippedFigures();
    const auto segments = ShippedSegments();
    for (const auto& upper : segments) {
        std::map<std::pair<int, int>, size_t> owners;
        SegmentLayers(upper, figures, &owners);
        // The pairs include a segment over itself, so a segment must also be able to follow its
        // own copy.
        for (const auto& lower : segments) {
            // The ground is now only the lower segment's top layer. With 0b0011, a figure whose
            // only bottom brick is in quadrant 2 has nothing under it, but one that also covers
            // quadrant 1 at level 0 stands.
            const size_t supported = FiguresHeldUp(owners, SegmentLayers(lower, figures).back()).size();
            EXPECT_EQ(supported, upper.figures.size())
                << upper.name << " over " << lower.name << ": " << upper.figures.size() - supported
                << " figure(s) would drop into the lower segment";
        }
    }
}

struct BadFigureCase {
    const char* label;
    const char* json;
};

class BadFigureEntries : public ::testing::TestWithParam<BadFigureCase> {};

TEST_P(BadFigureEntries, AreSkippedAndTheRestIsKept) {
    // The bad entry is spliced in after a good one, so the test shows that it neither voids the
    // list nor costs its neighbour.
    const std::string text = std::string(R"({"figures":[{"name":"Good","bricks":[{"x":0.1,"y":0,"z":-0.1}]},)") +
                             GetParam().json + R"(],"tutorial":[]})";
    const auto parsed = app::ParseFigureDefinitions(text);
    ASSERT_EQ(parsed.figures.size(), 1u);
    EXPECT_EQ(parsed.figures[0].name, "Good");
    EXPECT_FLOAT_EQ(parsed.figures[0].bricks[0].x, 0.1f);
}

// Bricks sit at 0.1 either side of the axis and at heights in steps of 0.2, so x = 0.3 lies
// outside the column and y = 0.1 falls between two layers.
INSTANTIATE_TEST_SUITE_P(
    SceneData, BadFigureEntries,
    ::testing::Values(BadFigureCase{"OffGrid", R"({"name":"Wide","bricks":[{"x":0.3,"y":0,"z":0.1}]})"},
                      BadFigureCase{"BetweenLayers", R"({"name":"Half","bricks":[{"x":0.1,"y":0.1,"z":0.1}]})"},
                      BadFigureCase{"NoBricks", R"({"name":"Empty","bricks":[]})"},
                      BadFigureCase{"NoName", R"({"bricks":[{"x":0.1,"y":0,"z":0.1}]})"},
                      BadFigureCase{"NotAnObject", R"(42)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SceneData, BadSegmentEntriesAreSkipped) {
    const auto parsed = app::ParseSegmentDefinitions(R"({"segments":[
        {"name":"Ok","height":2,"figures":[{"template":"Single","position":[0,0,0],"yaw":90,"flip":180,"color":1}]},
        {"name":"Tilted","height":2,"figures":[{"template":"Single","position":[0,0,0],"yaw":45}]},
        {"name":"Upside","height":2,"figures":[{"template":"Single","position":[0,0,0],"flip":90}]},
        {"name":"Flat","height":0,"figures":[]},
        {"name":"Short","height":2,"figures":[{"template":"Single","position":[0,0]}]}]})");
    // One bad figure costs its whole segment: Tilted, with a yaw of 45, is gone entirely and not
    // kept with an empty figure list.
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].name, "Ok");
    ASSERT_EQ(parsed[0].figures.size(), 1u);
    EXPECT_FLOAT_EQ(parsed[0].figures[0].yaw, 90.0f);
    EXPECT_FLOAT_EQ(parsed[0].figures[0].flip, 180.0f);
    EXPECT_EQ(parsed[0].figures[0].color, 1);
}

TEST(SceneData, TextThatIsNotJsonGivesNoEntries) {
    // Covers both text that does not parse and valid JSON of the wrong shape, here an array where
    // an object is expected; either must give an empty result, not an exception.
    EXPECT_TRUE(app::ParseFigureDefinitions("{not json").figures.empty());
    EXPECT_TRUE(app::ParseSegmentDefinitions("[1,2]").empty());
}

}  // namespace

// The game scene reads its data once per asset folder; a run pointed at another
// folder (as tests are) gets that folder's data, and the first folder's stays as read.
TEST(SceneData, TheGameSceneReadsEachAssetFolderAfresh) {
    // Copied before the variable changes, because the path is needed later to switch back.
    const std::filesystem::path shipped = app::AssetFolder();
    const size_t shippedFigures = app::GameFigures().figures().size();
    const size_t shippedSegments = app::GameSegments().segments().size();
    // With only one entry the cut-down folder would hold no figures, or as many segments as the
    // shipped one, and the counts could not tell the folders apart.
    ASSERT_GT(shippedFigures, 1u);
    ASSERT_GT(shippedSegments, 1u);

    const std::filesystem::path other = std::filesystem::temp_directory_path() / "turnstack-scene-data-folder";
    // Clears what an interrupted earlier run may have left, as the folder name is fixed.
    std::filesystem::remove_all(other);
    std::filesystem::create_directories(other);
    nlohmann::json figures = nlohmann::json::parse(app::ReadTextFile((shipped / "figures.json").string()));
    figures["figures"].erase(figures["figures"].size() - 1);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the scene reads it.
    std::ofstream(other / "figures.json") << figures.dump();
    nlohmann::json segments = nlohmann::json::parse(app::ReadTextFile((shipped / "segments.json").string()));
    nlohmann::json oneSegment = segments;
    oneSegment["segments"] = nlohmann::json::array({segments["segments"][0]});
    std::ofstream(other / "segments.json") << oneSegment.dump();

    ::setenv("TURNSTACK_ASSETS", other.c_str(), 1);
    const size_t otherFigures = app::GameFigures().figures().size();
    const size_t otherSegments = app::GameSegments().segments().size();
    ::setenv("TURNSTACK_ASSETS", shipped.c_str(), 1);
    // The variable is restored and the folder removed before the checks, so a failing one leaves
    // neither behind for later tests.
    std::filesystem::remove_all(other);

    EXPECT_EQ(otherFigures, shippedFigures - 1);
    EXPECT_EQ(otherSegments, 1u);
    // Asking again after the switch back shows that reading the second folder did not replace the
    // data of the first.
    EXPECT_EQ(app::GameFigures().figures().size(), shippedFigures);
    EXPECT_EQ(app::GameSegments().segments().size(), shippedSegments);
}
