#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "physics/Physics.h"

namespace {

// A brick this close above the floor's object stands on the floor.
constexpr float kFloorContact = 0.201f;
constexpr float kBrakeFactor = 0.8f;
// Float noise from the tower's motion is about a micro-unit; a resting figure sleeps
// only when its step is this far from every threshold that decides it.
constexpr float kSleepMargin = 1e-4f;
// Half the distance (1e-5, from the 1e-10 squared test) at which a support is reached.
constexpr float kSupportMargin = 5e-6f;

Brick* BrickOf(const physics::RaycastHit& hit) {
    auto* object = static_cast<engine::GameObject*>(hit.userData);
    return object ? object->GetComponent<Brick>() : nullptr;
}

float SnapToLayer(float y) {
    return std::nearbyint(y * 5.0f) / 5.0f;
}

}  // namespace

// Figures move themselves: each step they look for the nearest support below every
// brick, integrate gravity and stop exactly on it. Nothing here allocates. A figure
// that rests and found nothing new in its last step sleeps until something around it
// changes (FigureRest below).
void Figure::FixedUpdate() {
    // Visited although dozing: something made it runnable again (enabled, activated).
    dozing_ = false;
    PrepareRestChecks();
    if (isDestroying_ || (isKinematic_ && !waitForDrop_)) return;
    if (!bricks) return;
    if (rest_.asleep && StillAsleep()) {
        DozeIfBehindLeader();
        return;
    }
    Rouse();
    stepRepeats_ = !waitForDrop_ && !isKinematic_ && !isFalling();
    lowestDistance = 1000.0f;
    lowestFigure.Reset();
    floorClearance_ = std::numeric_limits<float>::infinity();
    for (const Level& level : *bricks) {
        for (const auto& brickHandle : level.bricks) {
            Brick* brick = brickHandle.get();
            if (!brick) return;
            if (ScanBelow(*brick) == Scan::Landed) {
                if (stepRepeats_) TrySleep();
                return;
            }
        }
    }
    ChooseTarget();
    Advance();
    if (stepRepeats_ && !isFalling()) TrySleep();
}

Figure::Scan Figure::ScanBelow(Brick& brick) {
    const engine::Vector3 origin = brick.transform()->position();
    const int count = physics::Physics::RaycastNonAlloc(origin, engine::Vector3::down(), raycastHits, RAY_LENGTH);
    for (int i = 0; i < count; ++i) {
        const physics::RaycastHit& hit = raycastHits[i];
        if (Brick* hitBrick = BrickOf(hit)) {
            // Bricks know their figure from the moment it exists (Figure::Awake).
            Figure* owner = hitBrick->figure();
            if (owner == this) break;
            if (!owner) continue;
            const float d = origin.y - hitBrick->transform()->position().y - BRICK_SIZE_Y;
            if (d < lowestDistance) {
                lowestDistance = d;
                lowestFigure = owner;
            }
        } else if (hit.CompareTag(Stack::FLOOR_TAG)) {
            if (LandOnFloor(brick, hit)) return Scan::Landed;
        }
    }
    return Scan::Continue;
}

bool Figure::LandOnFloor(Brick& brick, const physics::RaycastHit& hit) {
    auto* floorObject = static_cast<engine::GameObject*>(hit.userData);
    const float floorHeight = floorObject ? floorObject->transform()->position().y : hit.point.y;
    if (brick.transform()->position().y - floorHeight <= kFloorContact) {
        // A figure resting on the floor passes here every step; only its arrival counts.
        const engine::Vector3 before = transform()->localPosition();
        const bool arrived = isFalling() || !localPositionTarget_ || (*localPositionTarget_ - before).sqrMagnitude() >= 1e-10f;
        if (arrived || std::fabs(brick.transform()->position().y - floorHeight - kFloorContact) < kSleepMargin)
            stepRepeats_ = false;
        velocity_ = engine::Vector3::zero();
        localPosition = before;
        localPosition.y = SnapToLayer(localPosition.y);
        localPositionTarget_ = localPosition;
        MoveLocally(localPosition);
        if (fromHand_ && arrived) {
            onCompleted(this);
            CatchUpWithinStep();
        }
        return true;
    }
    // Close to the contact height, a turn of the tower could tip the test either way.
    if (brick.transform()->position().y - floorHeight - kFloorContact < kSleepMargin) stepRepeats_ = false;
    // Brakes before the floor so that a fast drop does not pass through it.
    if (velocity_.sqrMagnitude() > 1.0f) velocity_ *= kBrakeFactor;
    floorClearance_ = std::min(floorClearance_, brick.transform()->position().y - floorHeight - BRICK_SIZE_Y * 0.5f);
    return false;
}

void Figure::ChooseTarget() {
    localPosition = transform()->localPosition();
    if (!lowestFigure) {
        localPositionTarget_.reset();
        return;
    }
    engine::Vector3 target = localPosition;
    target.y -= lowestDistance;
    // A support that overlaps the figure holds it where it is.
    localPositionTarget_ = target.y > localPosition.y ? localPosition : target;
}

void Figure::Advance() {
    const float step = engine::Time::fixedDeltaTime();
    velocity_ += physics::Physics::gravity * step;
    const float nextHeight = localPosition.y + velocity_.y * step;
    if (localPositionTarget_ && nextHeight <= localPositionTarget_->y) {
        velocity_ = engine::Vector3::zero();
        // Only a support well within the distance that counts as touching keeps
        // giving the same answer as the tower moves.
        if (lowestFigure && lowestDistance > kSupportMargin) stepRepeats_ = false;
        if ((localPosition - *localPositionTarget_).sqrMagnitude() >= 1e-10f) {
            MoveLocally(*localPositionTarget_);
            HitFigure(lowestFigure.get());
        }
    } else if (waitForDrop_) {
        velocity_ = engine::Vector3::zero();
    } else {
        engine::Vector3 delta = velocity_ * step;
        // A step longer than the way left to the floor would carry the bricks into
        // it, where no ray sees the floor any more: stop at the resting height and
        // let the next step land.
        if (-delta.y > floorClearance_) delta.y = -std::max(floorClearance_, 0.0f);
        MoveLocally(localPosition + delta);
    }
}

void Figure::HitFigure(Figure* figure) {
    if (isDestroying_ || ignoreTriggers) return;
    GameplayManager* manager = GameplayManager::main;
    if (waitForDrop_ && figure) {
        const float lift = figure->GetBoundsVertical().max - GetBoundsVertical().min;
        engine::Vector3 position = transform()->position();
        position.y += lift;
        transform()->SetPosition(position);
        if (manager) manager->LooseGame();
    }
    if (fromHand_) ActivateHit();
    if (manager) manager->CheckTower();
    onHit(this);
    // The lift, the tower check and the listeners may have changed anything.
    CatchUpWithinStep();
}
