#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RenderWorldHelpers.h"
#include "render/MeshBuilder.h"
#include "render/RenderWorld.h"

namespace render {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

using testing::At;

// The game's view of a tower: tilted down at the top of a stack of figures that turns
// and sinks through it, so figures keep entering and leaving across every edge.
Camera GameCamera() {
    Camera camera;
    camera.position = {0, 6, -12};
    camera.rotation = Quaternion::Euler(20, 0, 0);
    camera.orthographicSize = 3.4f;
    camera.aspect = 0.5625f;
    camera.cullingMask = ~(1u << 3);
    return camera;
}

Matrix4x4 TowerFrame(float degrees, float height) {
    return Matrix4x4::TRS({0, height, 0}, Quaternion::Euler(0, degrees, 0), Vector3::one());
}

// Two worlds given the same calls, one with its leaders grouped by figure: whatever the
// grouping, every renderer must be seen exactly when the plain world sees it.
class TwinWorlds {
public:
    static constexpr int kFigures = 40;
    static constexpr int kBricks = 4;
    static constexpr int kPieces = 2;  // followers of each brick

    TwinWorlds() {
        for (int f = 0; f < kFigures; ++f) groups.push_back(grouped.CreateGroup());
        for (int f = 0; f < kFigures; ++f)
            for (int b = 0; b < kBricks; ++b) AddBrick(f, BrickPlace(f, b));
    }

    struct Brick {
        RendererId body;
        std::vector<RendererId> pieces;
        int group;  // index into groups, -1 for none
        bool enabled = true;
    };

    static Vector3 BrickPlace(int figure, int brick) {
        const float side = (figure % 3 - 1) * 2.5f;
        return {side + 0.4f * (brick % 2), 0.5f * figure, ((figure / 3) % 3 - 1) * 2.5f + 0.4f * (brick / 2)};
    }

    void AddBrick(int figure, const Vector3& at) {
        Brick brick{Create(cube), {}, figure};
        SetMatrix(brick.body, At(at));
        grouped.SetGroup(brick.body, groups[figure]);
        for (int p = 0; p < kPieces; ++p) {
            RendererId piece = Create(bar);
            Both([&](RenderWorld& w) { w.Follow(piece, brick.body, At({0, 0.2f * (p + 1), 0})); });
            brick.pieces.push_back(piece);
        }
        bricks.push_back(brick);
    }

    RendererId Create(const MeshPtr& mesh) {
        RendererId a = grouped.CreateRenderer(mesh, red);
        RendererId b = plain.CreateRenderer(mesh, red);
        EXPECT_EQ(a, b) << "the twins hand out the same handles";
        return a;
    }

    template <class F>
    void Both(F&& call) {
        call(grouped);
        call(plain);
    }

    void SetMatrix(RendererId id, const Matrix4x4& m) {
        Both([&](RenderWorld& w) { w.SetMatrix(id, m); });
    }

    void ExpectAgree(const char* what, int frame) {
        SCOPED_TRACE(::testing::Message() << what << ", frame " << frame);
        for (const Brick& brick : bricks) {
            ASSERT_EQ(grouped.IsVisible(brick.body), plain.IsVisible(brick.body)) << "brick " << (&brick - bricks.data());
            for (RendererId piece : brick.pieces) ASSERT_EQ(grouped.IsVisible(piece), plain.IsVisible(piece));
        }
        // The counts kept as visibility changes are the batches' own.
        uint32_t visible = 0, nonEmpty = 0;
        for (const RenderBatch* batch : plain.DrawOrder()) {
            visible += batch->visibleCount;
            nonEmpty += batch->visibleCount > 0;
        }
        EXPECT_EQ(plain.lastPrepare().visibleRenderers, visible);
        EXPECT_EQ(plain.lastPrepare().nonEmptyBatches, nonEmpty);
        EXPECT_EQ(grouped.lastPrepare().visibleRenderers, plain.lastPrepare().visibleRenderers);
        EXPECT_EQ(grouped.lastPrepare().nonEmptyBatches, plain.lastPrepare().nonEmptyBatches);
        for (const MeshPtr& mesh : {cube, bar}) {
            const RenderBatch* a = testing::BatchOf(grouped, mesh);
            const RenderBatch* b = testing::BatchOf(plain, mesh);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(a->visibleCount, b->visibleCount);
        }
    }

    RenderWorld grouped, plain;
    std::vector<GroupId> groups;
    std::vector<Brick> bricks;
    MeshPtr cube = std::make_shared<const Mesh>(MeshBuilder::Box({0.4f, 0.4f, 0.4f}));
    MeshPtr bar = std::make_shared<const Mesh>(MeshBuilder::Box({0.4f, 0.02f, 0.02f}));
    MaterialPtr red = Material::Create({1, 0, 0});
};

TEST(RenderWorldGroups, EveryRendererIsSeenAsWithoutGroupsWhileTheTowerMovesAndChanges) {
    TwinWorlds twins;
    std::mt19937 random(7);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    Camera camera = GameCamera();
    float angle = 0, height = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        angle += 0.4f;
        height -= 0.004f;
        if (chance(0.01)) angle += 70, height += 1.5f;  // a jump: no verdict may survive it unchecked
        TwinWorlds::Brick& brick = twins.bricks[pick(twins.bricks.size())];
        if (chance(0.05)) twins.SetMatrix(brick.body, At(TwinWorlds::BrickPlace(static_cast<int>(pick(40)), 1)));
        if (chance(0.03)) {
            brick.enabled = !brick.enabled;
            twins.Both([&](RenderWorld& w) { w.SetEnabled(brick.body, brick.enabled); });
        }
        if (chance(0.02)) {
            const int layer = chance(0.5) ? 3 : 0;  // the camera does not see layer 3
            twins.Both([&](RenderWorld& w) { w.SetLayer(brick.body, layer); });
        }
        if (chance(0.02)) {
            brick.group = chance(0.2) ? -1 : static_cast<int>(pick(twins.groups.size()));
            twins.grouped.SetGroup(brick.body, brick.group < 0 ? GroupId{} : twins.groups[brick.group]);
        }
        if (chance(0.01)) {
            // A figure's group emptied and dropped, and a new one made in its place (the
            // same slot), so whatever was known of the old one must not carry over.
            const int old = static_cast<int>(pick(twins.groups.size()));
            std::vector<TwinWorlds::Brick*> members;
            for (TwinWorlds::Brick& b : twins.bricks) {
                if (b.group != old) continue;
                twins.grouped.SetGroup(b.body, {});
                members.push_back(&b);
            }
            twins.grouped.DestroyGroup(twins.groups[old]);
            if (chance(0.5)) twins.Both([&](RenderWorld& w) { w.Prepare(camera, PrepareFor::Counting); });
            twins.groups[old] = twins.grouped.CreateGroup();
            for (TwinWorlds::Brick* b : members) {
                b->group = chance(0.7) ? old : -1;
                if (b->group == old) twins.grouped.SetGroup(b->body, twins.groups[old]);
            }
        }
        if (chance(0.02)) {
            // A leader turned follower and back: it leaves its group's culling meanwhile.
            const RendererId other = twins.bricks[pick(twins.bricks.size())].body;
            if (other != brick.body && brick.pieces.empty()) {
                twins.Both([&](RenderWorld& w) { w.Follow(brick.body, other, At({0, 0.3f, 0})); });
                twins.Both([&](RenderWorld& w) { w.Prepare(camera, PrepareFor::Counting); });
                twins.Both([&](RenderWorld& w) { w.StopFollowing(brick.body); });
            }
        }
        if (chance(0.01)) {
            for (RendererId piece : brick.pieces) twins.Both([&](RenderWorld& w) { w.Destroy(piece); });
            brick.pieces.clear();
        }
        if (chance(0.004)) camera.orthographicSize = camera.orthographicSize > 3 ? 2.5f : 3.4f;
        // The camera glides after the tower now and then, and sometimes jumps or tilts.
        if (chance(0.2)) camera.position.y += 0.01f;
        // ...and zooms in and out in small steps, as the view framings ease it.
        if (chance(0.1)) camera.orthographicSize += frame % 400 < 200 ? 0.01f : -0.01f;
        if (chance(0.005)) camera.position += Vector3{0.3f, -1.2f, 0.2f};
        if (chance(0.005)) camera.rotation = Quaternion::Euler(20.0f + static_cast<float>(pick(5)), 0, 0);
        twins.Both([&](RenderWorld& w) { w.SetFrame(TowerFrame(angle, height)); });
        const PrepareFor purpose = frame % 7 == 0 ? PrepareFor::Drawing : PrepareFor::Counting;
        // The plain world sees a new lens every frame (a layer no brick is on), so it
        // tests every renderer from scratch each time.
        Camera fromScratch = camera;
        fromScratch.cullingMask ^= static_cast<uint32_t>(frame % 2) << 31;
        twins.grouped.Prepare(camera, purpose);
        twins.plain.Prepare(fromScratch, purpose);
        twins.ExpectAgree("after a frame", frame);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The figures of a still tower, turning slowly, cost a test each only now and then; a
// jump of the frame has them tested again, and their bricks only where a verdict changed.
TEST(RenderWorldGroups, FiguresFarFromTheEdgesAreNotTestedAgainWhileTheTowerTurnsSlowly) {
    TwinWorlds twins;
    const Camera camera = GameCamera();
    float angle = 0;
    auto turn = [&](float degrees, float height) {
        angle += degrees;
        twins.Both([&](RenderWorld& w) {
            w.SetFrame(TowerFrame(angle, height));
            w.Prepare(camera, PrepareFor::Counting);
        });
    };
    turn(0, -8);
    turn(0.1f, -8);
    uint64_t groupTests = 0, brickTests = 0;
    for (int frame = 0; frame < 60; ++frame) {
        turn(0.1f, -8);
        groupTests += twins.grouped.lastPrepare().groupsCulled;
        brickTests += twins.grouped.lastPrepare().renderersCulled;
        EXPECT_EQ(twins.plain.lastPrepare().renderersCulled, TwinWorlds::kFigures * TwinWorlds::kBricks);
    }
    twins.ExpectAgree("turning slowly", 60);
    EXPECT_LT(groupTests, 60u * TwinWorlds::kFigures / 4) << "most figures keep their verdict untested";
    EXPECT_LT(brickTests, 60u * TwinWorlds::kFigures * TwinWorlds::kBricks / 4) << "few bricks are tested alone";

    // Risen by a view's height, every figure's room is used up.
    turn(0, -1);
    EXPECT_EQ(twins.grouped.lastPrepare().groupsCulled, static_cast<uint32_t>(TwinWorlds::kFigures));
    twins.ExpectAgree("after a jump", 61);
}

// A zoom moves the view's edges without any motion of the tower or the camera: figures
// the edges pass over must be seen anew, as a world testing every brick sees them.
TEST(RenderWorldGroups, AZoomOnAStillTowerIsSeenAsTestingEveryBrickSeesIt) {
    TwinWorlds twins;
    Camera camera = GameCamera();
    twins.Both([&](RenderWorld& w) { w.SetFrame(TowerFrame(0, -8)); });
    for (int frame = 0; frame < 240; ++frame) {
        camera.orthographicSize = 3.4f - 0.01f * static_cast<float>(frame < 120 ? frame : 240 - frame);
        Camera fromScratch = camera;
        fromScratch.cullingMask ^= static_cast<uint32_t>(frame % 2) << 31;
        twins.grouped.Prepare(camera, PrepareFor::Counting);
        twins.plain.Prepare(fromScratch, PrepareFor::Counting);
        twins.ExpectAgree("zooming", frame);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace render
