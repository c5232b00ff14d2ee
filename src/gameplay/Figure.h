#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/RoutineRunner.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "gameplay/Brick.h"
#include "gameplay/MathJson.h"
#include "physics/RaycastHit.h"
#include "storage/JsonFields.h"
#include "tween/Tween.h"

// A rigid group of bricks (its child objects) that falls as one body under its own
// physics step: the piece the player steers, and after landing a part of the tower.
class Figure : public engine::Component {
public:
    Figure();
    ~Figure() override;
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    // Every figure component that exists, in no particular order; FiguresInScene
    // puts them in hierarchy order.
    static std::span<Figure* const> instances();
    // Grows whenever a figure component comes or goes.
    static std::uint64_t instancesVersion();

    static constexpr int BRCIKS_CHECK_DEPTH = 6;
    static constexpr float BRICK_SIZE_Y = 0.2f;
    static constexpr float ACTION_TIME = 0.3f;
    // How far below each brick the physics step looks for a support.
    static constexpr float RAY_LENGTH = 1.0f;

    static int figureIndex;
    static int previousColorIndex;
    // Shared by every figure; used only within one figure's step.
    static std::array<physics::RaycastHit, BRCIKS_CHECK_DEPTH> raycastHits;

    struct Level {
        std::vector<engine::Handle<Brick>> bricks;
        float y = 0.0f;
    };

    struct BoundsVertical {
        float min = 0.0f;
        float max = 0.0f;
        float height() const { return max - min; }
    };

    struct FigureState {
        engine::Vector3 position;
        engine::Quaternion rotation;
        int colorIndex = -1;
        std::vector<Brick::BrickState> bricks;

        static constexpr auto JsonFields() {
            return std::tuple{Zentro::JsonField{"position", &FigureState::position},
                              Zentro::JsonField{"rotation", &FigureState::rotation},
                              Zentro::JsonField{"colorIndex", &FigureState::colorIndex},
                              Zentro::JsonField{"bricks", &FigureState::bricks}};
        }
    };

    int weight = 0;
    int colorIndex = -1;
    bool ignoreTriggers = false;

    engine::Event<void(Figure*)> onCompleted;
    engine::Event<void(Figure*)> onDestroy;
    engine::Event<void()> onFlipCompleted;
    engine::Event<void(Figure*)> onDrop;
    engine::Event<void(Figure*)> onHit;

    // The bricks by layer, lowest first; none until FillBricks builds them.
    std::optional<std::vector<Level>> bricks;

    bool requestNextFigure = false;

private:
    // A figure's place in its parent. The tower moves as a whole (it turns, rises and is
    // framed by views), so a resting figure's step can only come out differently when
    // a place like this, or the set of boxes around, changes.
    struct LocalPose {
        const engine::Transform* parent = nullptr;
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 scale;
        bool operator==(const LocalPose&) const = default;
    };
    // An axis-aligned box in the local space of a figure's parent.
    struct Region {
        engine::Vector3 min{1e30f, 1e30f, 1e30f};
        engine::Vector3 max{-1e30f, -1e30f, -1e30f};
    };
    // What a resting figure's last real step depended on; while it all holds, the
    // step is skipped, for it would find the same supports and do nothing.
    struct Rest {
        // Read by every check of a sleeper: first, beside the figure's own flags.
        bool asleep = false;
        bool fromHand = false;
        std::uint64_t epoch = 0;
        // The transform's own stamp then: while it holds, so does the pose.
        std::uint64_t poseStamp = 0;
        std::optional<engine::Vector3> target;
        engine::Vector3 gravity;
        engine::Vector3 parentScale;
        LocalPose pose;
        // Where the rays of its bricks can meet a box.
        Region sensed;
        // The epoch in which it was last put in the book's list of sleepers by height.
        std::uint64_t listedEpoch = 0;
        float listedTop = 0.0f;
    };

    // What a resting figure's step reads of its own state lies together.
    bool fromHand_ = false;
    engine::Vector3 velocity_;
    bool isKinematic_ = false;
    std::optional<engine::Vector3> localPositionTarget_;
    bool waitForDrop_ = false;
    bool isDestroying_ = false;
    // Passed over by the fixed pass while asleep (FigureRest).
    bool dozing_ = false;
    Rest rest_;

public:
    float lowestDistance = 1000.0f;
    engine::Handle<Figure> lowestFigure;

    // A resting figure is passed over by the physics steps until something wakes it,
    // so its state changes only through these, which do.
    bool fromHand() const { return fromHand_; }
    void SetFromHand(bool value);
    const engine::Vector3& velocity() const { return velocity_; }
    void SetVelocity(const engine::Vector3& value);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool value);
    // Where the last step found the figure must stop, in its parent; none while free.
    const std::optional<engine::Vector3>& localPositionTarget() const { return localPositionTarget_; }

    bool waitForDrop() const { return waitForDrop_; }
    bool isFalling() const { return velocity_.sqrMagnitude() >= 1e-10f; }
    bool isDestroying() const { return isDestroying_; }
    // A turn or flip animation is running.
    bool moving() const;

    virtual void SetColor(int newColorIndex);
    virtual void ActivateDrop() {}
    virtual void ActivateHit() {}

    void SetActive();
    void AssignColor();
    void FillBricks(bool forced);
    void OnRotate(bool clockwise);
    void OnFlip();
    void OnDrop();
    void HitFigure(Figure* figure);
    void OnBrickDestroyed(Brick* brickDestroyed);
    void ForceGravity(float increment);
    BoundsVertical GetBoundsVertical() const;
    FigureState GetState() const;
    void Dispose();
    void DisposeWithDelay(float delay, std::function<void(Figure*)> onComplete);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    // The figure as the last step saw it, so that a move made between steps by
    // anything else is found before any figure trusts its sleep.
    struct Seen {
        bool known = false;
        LocalPose pose;
        Region occupied;
        // The transform's own stamp when seen: while it holds, so does the pose.
        std::uint64_t stamp = 0;
        // Whether `occupied` is the region as Occupied() read it (not grown by a union),
        // and the transform's own and below stamps then: while they hold, so does it.
        bool occupiedExact = false;
        std::uint64_t occupiedStamp = 0;
        std::uint64_t occupiedBelowStamp = 0;
    };
    struct RestBook;
    static RestBook& Book();
    static void PrefetchAhead(std::span<Figure* const> figures, size_t current);
    void PrepareRestChecks();
    static void CheckMovesBetweenSteps();
    static void CatchUpWithinStep();
    static void CatchUpWithStructure();
    static void CatchUpWithLocalMoves();
    static void DisturbChanged(bool known);
    static void WakeAll();
    static void LookOverSleepers();
    void WakeIfBoxesHungElsewhereReach(std::span<const Region> foreignBoxes);
    static void RouseAll();
    // Awake, and visited by the fixed pass again.
    void Rouse();
    void SetDozing(bool doze);
    // Dozes when it comes after the step's first figure in the fixed pass: that one
    // prepares every step and never dozes.
    void DozeIfBehindLeader();
    // Called as the figure stops taking part in the fixed steps (disabled, destroyed).
    void LeaveRest();
    void ForgetRest();
    // Wakes this figure and every sleeper whose rays reach its bricks.
    void WakeAround();
    static void Disturb(const engine::Transform* parent, const Region& region);
    static LocalPose LocalPoseOf(const engine::Transform& transform);
    // Asleep in the book's current `epoch` and still under the parent it slept under.
    bool SleepingIn(std::uint64_t epoch) const;
    bool StillAsleep() const;
    void TrySleep();
    void NoteMoveBetweenSteps();
    // Whether a move of this figure within `parent`, found between steps, needs no
    // disturbance of its own.
    bool LookOverCovers(const engine::Transform* parent) const;
    void MoveLocally(const engine::Vector3& position);
    Region Occupied() const;
    // Takes `region`, read by Occupied() just now, as where the figure was last seen.
    void SeeOccupied(const Region& region);
    // The region taken afresh, unless neither the figure nor anything below it changed
    // since it was read.
    void RefreshSeenOccupied();
    bool SeenOccupiedHolds() const;
    // Occupied(), read again only when the figure or anything below it changed since.
    Region OccupiedAsSeen() const;
    std::optional<Region> Sensed(const engine::Transform* parent) const;

    // The physics step's parts.
    enum class Scan { Continue, Landed, BrickGone };
    Scan ScanBelow(Brick& brick);
    bool LandOnFloor(Brick& brick, const physics::RaycastHit& hit);
    void ChooseTarget();
    void Advance();

    void SubscribeManager();
    void UnsubscribeGestures();
    void DeriveBorders();
    void SplitInto(const std::vector<std::vector<Level>>& groups);
    void Remove();
    void StartAction(const engine::Vector3& targetEuler, bool flip);
    engine::Routine RequestNextAfterDrop();
    engine::Routine DisposeAfter(float delay, std::function<void(Figure*)> onComplete);

    engine::Vector3 localPosition;
    // How far the figure may still sink this step before a brick passes its resting
    // height on the floor.
    float floorClearance_ = 0.0f;
    // Cleared by anything in this step that a skipped step would not repeat exactly.
    bool stepRepeats_ = false;
    std::uint64_t lastStepSerial_ = 0;
    Seen seen_;
    // The parent it was last seen under, while that lives.
    engine::Handle<const engine::Transform> seenParent_;
    tween::Tween animation_;
    engine::RoutineHandle dropRoutine_;
    engine::RoutineHandle disposeRoutine_;
    std::vector<engine::Connection> gestureConnections_;
    std::vector<engine::Connection> managerConnections_;
};
