#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"

namespace {

// A brick this close above the floor's object stands on the floor.
constexpr float kFloorContact = 0.201f;
constexpr float kRayLength = 1.0f;
constexpr float kBrakeFactor = 0.8f;

Brick* BrickOf(const physics::RaycastHit& hit) {
    auto* object = static_cast<engine::GameObject*>(hit.userData);
    return object ? object->GetComponent<Brick>() : nullptr;
}

float SnapToLayer(float y) {
    return std::nearbyint(y * 5.0f) / 5.0f;
}

}  // namespace

// Figures move themselves: each step they look for the nearest support below every
// brick, integrate gravity and stop exactly on it. Nothing here allocates.
void Figure::FixedUpdate() {
    if (isDestroying_ || (isKinematic && !waitForDrop_)) return;
    if (!bricks) return;
    lowestDistance = 1000.0f;
    lowestFigure.Reset();
    floorClearance_ = std::numeric_limits<float>::infinity();
    for (const Level& level : *bricks) {
        for (const auto& brickHandle : level.bricks) {
            Brick* brick = brickHandle.get();
            if (!brick) return;
            if (ScanBelow(*brick) == Scan::Landed) return;
        }
    }
    ChooseTarget();
    Advance();
}

Figure::Scan Figure::ScanBelow(Brick& brick) {
    const engine::Vector3 origin = brick.transform()->position();
    const int count = physics::Physics::RaycastNonAlloc(origin, engine::Vector3::down(), raycastHits, kRayLength);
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
        const bool arrived = isFalling() || !localPositionTarget || (*localPositionTarget - before).sqrMagnitude() >= 1e-10f;
        velocity = engine::Vector3::zero();
        localPosition = before;
        localPosition.y = SnapToLayer(localPosition.y);
        localPositionTarget = localPosition;
        transform()->SetLocalPosition(localPosition);
        if (fromHand && arrived) onCompleted(this);
        return true;
    }
    // Brakes before the floor so that a fast drop does not pass through it.
    if (velocity.sqrMagnitude() > 1.0f) velocity *= kBrakeFactor;
    floorClearance_ = std::min(floorClearance_, brick.transform()->position().y - floorHeight - BRICK_SIZE_Y * 0.5f);
    return false;
}

void Figure::ChooseTarget() {
    localPosition = transform()->localPosition();
    if (!lowestFigure) {
        localPositionTarget.reset();
        return;
    }
    engine::Vector3 target = localPosition;
    target.y -= lowestDistance;
    // A support that overlaps the figure holds it where it is.
    localPositionTarget = target.y > localPosition.y ? localPosition : target;
}

void Figure::Advance() {
    const float step = engine::Time::fixedDeltaTime();
    velocity += physics::Physics::gravity * step;
    const float nextHeight = localPosition.y + velocity.y * step;
    if (localPositionTarget && nextHeight <= localPositionTarget->y) {
        velocity = engine::Vector3::zero();
        if ((localPosition - *localPositionTarget).sqrMagnitude() >= 1e-10f) {
            transform()->SetLocalPosition(*localPositionTarget);
            HitFigure(lowestFigure.get());
        }
    } else if (waitForDrop_) {
        velocity = engine::Vector3::zero();
    } else {
        engine::Vector3 delta = velocity * step;
        // A step longer than the way left to the floor would carry the bricks into
        // it, where no ray sees the floor any more: stop at the resting height and
        // let the next step land.
        if (-delta.y > floorClearance_) delta.y = -std::max(floorClearance_, 0.0f);
        transform()->SetLocalPosition(localPosition + delta);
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
    if (fromHand) ActivateHit();
    if (manager) manager->CheckTower();
    onHit(this);
}
