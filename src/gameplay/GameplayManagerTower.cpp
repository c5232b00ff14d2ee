#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/Transform.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "physics/Physics.h"

namespace {

constexpr float LOSS_MARGIN = 0.3f;
constexpr float LEVEL_TOLERANCE = 0.01f;
constexpr float LAYER_RAY_LENGTH = 1.0f;
constexpr float LAYER_STEP = 0.1f;
// Farther than any brick's collider reaches from its centre, however it is turned.
constexpr float BRICK_REACH = 0.3f;

// A brick's height in the world, taken through its figure's world matrix: the tower
// turns every frame, and one matrix of a figure serves all its bricks instead of one
// each. These are the very sums of the brick's own world matrix, so the same value.
// Bricks are read one after another while nothing moves, a figure's in a row, so the
// parent's matrix is fetched once for them.
class HeightReader {
public:
    float operator()(const engine::Transform& brick) {
        const engine::Transform* parent = brick.parent();
        if (!parent) return brick.localPosition().y;
        if (parent != parent_) {
            parent_ = parent;
            matrix_ = &parent->localToWorldMatrix();
        }
        return matrix_->MultiplyPointY(brick.localPosition());
    }

private:
    const engine::Transform* parent_ = nullptr;
    const engine::Matrix4x4* matrix_ = nullptr;
};

struct HeightSpan {
    float low = 0.0f;
    float high = 0.0f;
};

// A ray's hit takes the first brick it meets that is settled in the tower.
// The cheap questions come first: most bricks a ray meets are settled.
bool CountsForLayer(const Brick& brick) {
    if (brick.isDestroying()) return false;
    const Figure* figure = brick.figure();
    if (figure && (figure->isFalling() || figure->waitForDrop())) return false;
    return brick.visible();
}

// Only a brick that counts for a layer can be a candidate, so a height that no such
// brick's box can reach finds none whatever its rays hit: heights outside this span
// do nothing. The hand and the preview hang above the tower on screen; leaving them
// out spares the rays between the tower's top and them. Clearing a layer only takes
// bricks out of the count, so the span stays wide enough for the whole check.
std::optional<HeightSpan> CountingBrickHeights() {
    std::optional<HeightSpan> span;
    HeightReader height;
    for (Brick* brick : Brick::bricks()) {
        if (!brick || !brick->alive() || !CountsForLayer(*brick)) continue;
        const float y = height(*brick->transform());
        if (!span) span = HeightSpan{y, y};
        span->low = std::min(span->low, y);
        span->high = std::max(span->high, y);
    }
    if (span) {
        span->low -= BRICK_REACH;
        span->high += BRICK_REACH;
    }
    return span;
}

Brick* BrickOf(const physics::RaycastHit& hit) {
    auto* object = static_cast<engine::GameObject*>(hit.userData);
    return object ? object->GetComponentInParent<Brick>(true) : nullptr;
}

bool ResolvedDirection(engine::Vector3 v, engine::Vector3& out) {
    if (v.magnitude() < 1e-5f) return false;
    out = v.normalized();
    return true;
}

}  // namespace

bool GameplayManager::RestsInTower(const Figure& figure) const {
    return !(figure.isDestroying() || figure.waitForDrop() || figure.isFalling()) && &figure != figureActive.get() &&
           &figure != figureNext.get();
}

void GameplayManager::SetTopBrick() {
    if (Brick::bricks().empty()) return;
    topBrickTransform.Reset();
    Brick* top = nullptr;
    float topY = 0.0f;
    // A figure's bricks come in a row: whether it rests in the tower is asked once for them.
    const Figure* judged = nullptr;
    bool judgedRests = false;
    HeightReader height;
    for (Brick* brick : Brick::bricks()) {
        if (!brick || !brick->alive() || brick->isDestroying()) continue;
        Figure* figure = brick->figure();
        if (!figure) continue;
        if (figure != judged) {
            judged = figure;
            judgedRests = RestsInTower(*figure);
        }
        if (!judgedRests) continue;
        const float y = height(*brick->transform());
        if (!top || y > topY) {
            top = brick;
            topY = y;
        }
    }
    if (top) {
        topBrickTransform = top->transform();
        figureTop = top->figure();
        if (!completed) {
            targetPositionY = figureTop->GetBoundsVertical().max;
            if (spriteBorderBottom && stack) spriteBorderBottom->transform()->SetParent(stack->transform(), true);
        }
    }
    UpdateSpeedFromTarget();
}

void GameplayManager::UpdateSpeedFromTarget() {
    speed = targetPositionY < OUT_OF_SCREEN_Y ? OUT_OF_SCREEN_SPEED : speedTarget;
}

engine::Routine GameplayManager::TopBrickRefreshRoutine() {
    co_await engine::NextFrame{};
    for (;;) {
        if (!completed && !paused) SetTopBrick();
        co_await engine::RealSeconds{1.0};
    }
}

bool GameplayManager::CheckLoose(bool setTopBrick) {
    if (setTopBrick) SetTopBrick();
    if (!topBrickTransform) return false;
    if (topBrickTransform->position().y > spawnY - LOSS_MARGIN) {
        LooseGame();
        return true;
    }
    return false;
}

void GameplayManager::CheckTower() {
    if (!isGameInProgress() || CheckLoose(true) || towerCheckRoutine.IsRunning()) return;
    towerCheckRoutine = StartRoutine(TowerCheckRoutine());
}

engine::Routine GameplayManager::TowerCheckRoutine() {
    co_await engine::NextFixedStep{};
    if (spriteBorderBottom && spriteBorderBottom->transform()->position().y < OUT_OF_SCREEN_Y) co_return;
    while (completed) co_await engine::RealSeconds{1.0};
    if (!stack || !stack->floor) co_return;
    if (stack->floor->transform()->position().y >= spawnY) co_return;
    const bool recheck = CheckLayers();
    // The handle still names this routine; the fresh one needs it cleared.
    towerCheckRoutine = {};
    if (recheck) CheckTower();
}

namespace {

using Diagonals = std::array<std::optional<engine::Vector3>, 4>;

// The first brick each diagonal ray meets that counts for a layer. A ray that finds
// none leaves the layer incomplete, so the rays after it are not cast. What one ray
// finds does not depend on the others (nothing changes between them), so the order
// they are cast in changes nothing but how soon a missing quadrant is found: the
// direction that came up empty last is tried first, as the heights of a tower miss
// the same quadrant in runs. `emptyFirst` names it and is updated.
bool FindLayerCandidates(float h, const Diagonals& directions, std::span<physics::RaycastHit> hits,
                         std::array<Brick*, 4>& candidates, size_t& emptyFirst) {
    for (size_t i = 0; i < directions.size(); ++i) {
        // emptyFirst, then the others in their own order.
        const size_t d = i == 0 ? emptyFirst : (i <= emptyFirst ? i - 1 : i);
        if (!directions[d]) {
            emptyFirst = d;
            return false;
        }
        const int count = physics::Physics::RaycastNonAlloc({0.0f, h, 0.0f}, *directions[d], hits, LAYER_RAY_LENGTH);
        candidates[d] = nullptr;
        for (int hit = 0; hit < count && !candidates[d]; ++hit) {
            Brick* brick = BrickOf(hits[static_cast<size_t>(hit)]);
            if (brick && CountsForLayer(*brick)) candidates[d] = brick;
        }
        if (!candidates[d]) {
            emptyFirst = d;
            return false;
        }
    }
    return true;
}

bool IsLevel(const std::array<Brick*, 4>& candidates) {
    const float firstY = candidates[0]->transform()->position().y;
    bool level = true;
    for (Brick* brick : candidates) {
        if (std::fabs(brick->transform()->position().y - firstY) > LEVEL_TOLERANCE) level = false;
    }
    return level;
}

}  // namespace

bool GameplayManager::CheckLayers() {
    const float floorY = stack->floor->transform()->position().y;
    const engine::Vector3 r = container ? container->right() : engine::Vector3::right();
    const engine::Vector3 f = container ? container->forward() : engine::Vector3::forward();
    const std::array<engine::Vector3, 4> raw{r + f, r - f, f - r, -r - f};
    Diagonals directions{};
    for (size_t i = 0; i < raw.size(); ++i) {
        engine::Vector3 resolved;
        if (ResolvedDirection(raw[i], resolved)) directions[i] = resolved;
    }

    bool recheck = false;
    std::array<Brick*, 4> candidates{};
    size_t emptyFirst = 0;
    const std::optional<HeightSpan> counting = CountingBrickHeights();
    if (!counting) return false;
    // The heights are counted from the floor as they always are, so each is the same float.
    const int firstStep = std::max(0, static_cast<int>(std::floor((counting->low - floorY) / LAYER_STEP)) - 1);
    for (int step = firstStep;; ++step) {
        const float h = floorY + static_cast<float>(step) * LAYER_STEP;
        if (h >= spawnY || h > counting->high) break;
        if (h < counting->low) continue;
        const size_t index = static_cast<size_t>(step);
        if (index < emptyDiagonals_.size() && emptyDiagonals_[index] < directions.size()) {
            emptyFirst = emptyDiagonals_[index];
        }
        if (!FindLayerCandidates(h, directions, rayCastHits, candidates, emptyFirst)) {
            RememberEmptyDiagonal(index, emptyFirst);
            continue;
        }
        if (!IsLevel(candidates)) {
            recheck = true;
            continue;
        }
        for (Brick* brick : candidates) brick->DelayedDestroy(0.3f);
    }
    return recheck;
}

void GameplayManager::RememberEmptyDiagonal(size_t step, size_t diagonal) {
    if (step >= MAX_REMEMBERED_STEPS) return;
    if (step >= emptyDiagonals_.size()) emptyDiagonals_.resize(step + 1, UINT8_MAX);
    emptyDiagonals_[step] = static_cast<std::uint8_t>(diagonal);
}

void GameplayManager::StartPostSpawnCheck() {
    StopRoutine(postSpawnRoutine);
    postSpawnRoutine = StartRoutine(CreateNewFigurePostCheck());
}

namespace {

// The figure's live bricks at the check's first pass.
std::vector<engine::Handle<Brick>> BricksOf(Figure& figure) {
    std::vector<engine::Handle<Brick>> result;
    for (Brick* brick : figure.gameObject()->GetComponentsInChildren<Brick>(true)) result.push_back(brick);
    return result;
}

bool AnyFigureBusy() {
    for (Figure* figure : GameplayManager::AllFigures()) {
        if (figure->isFalling() || figure->moving()) return true;
    }
    return false;
}

}  // namespace

engine::Routine GameplayManager::CreateNewFigurePostCheck() {
    for (;;) {
        co_await engine::NextFrame{};
        if (completed || !figureActive) co_return;
        std::vector<engine::Handle<Brick>> bricks = BricksOf(*figureActive);
        bool above = false;
        for (const auto& brick : bricks) {
            if (brick && brick->transform()->position().y > spawnY + 0.01f) above = true;
        }
        if (bricks.empty() || !above) co_return;
        if (!AnyFigureBusy()) {
            co_await PostSpawnLift(std::move(bricks));
            co_return;
        }
        // The tower is still settling: a fresh check after the next step.
        co_await engine::NextFixedStep{};
    }
}

// Pushes the new figure up until no brick overlaps the tower; a brick found resting
// on another figure loses the game.
engine::Routine GameplayManager::PostSpawnLift(std::vector<engine::Handle<Brick>> bricks) {
    std::array<physics::RaycastHit, 10> hits;
    bool shouldLoose = false;
    for (;;) {
        float lift = 0.0f;
        for (const auto& brick : bricks) {
            if (!brick || !figureActive) continue;
            lift = LiftFor(*brick, hits, shouldLoose);
            if (lift > 0.0f) break;
        }
        if (lift <= 0.0f) break;
        if (figureActive) figureActive->transform()->Translate({0.0f, lift, 0.0f}, engine::Space::World);
        co_await engine::NextFixedStep{};
    }
    if (completed) co_return;
    if (shouldLoose) {
        LooseGame();
    } else {
        CheckLoose(true);
    }
}

float GameplayManager::LiftFor(Brick& brick, std::span<physics::RaycastHit> hits, bool& shouldLoose) {
    const engine::Vector3 position = brick.transform()->position();
    auto otherFigure = [this](const physics::RaycastHit& hit) {
        Brick* hitBrick = BrickOf(hit);
        Figure* figure = hitBrick ? hitBrick->figure() : nullptr;
        return figure && figure != figureActive.get();
    };
    float overlap = 0.0f;
    int count = physics::Physics::RaycastNonAlloc(position, engine::Vector3::down(), hits, 0.11f);
    for (int i = 0; i < count; ++i) {
        if (!otherFigure(hits[static_cast<size_t>(i)])) continue;
        shouldLoose = true;
        overlap = std::max(overlap, 0.1f - hits[static_cast<size_t>(i)].distance);
    }
    if (overlap > 0.01f) {
        JumpBottomBorderToTop();
        return overlap;
    }
    const engine::Vector3 below = position + engine::Vector3{0.0f, -0.31f, 0.0f};
    count = physics::Physics::RaycastNonAlloc(below, engine::Vector3::up(), hits, 0.21f);
    for (int i = 0; i < count; ++i) {
        if (!otherFigure(hits[static_cast<size_t>(i)])) continue;
        JumpBottomBorderToTop();
        return 0.2f;
    }
    return 0.0f;
}

void GameplayManager::JumpBottomBorderToTop() {
    if (spriteBorderBottom && spriteBorderTop) {
        spriteBorderBottom->transform()->SetPosition(spriteBorderTop->transform()->position());
    }
}

void GameplayManager::EnableTriggers() { StartRoutine(EnableTriggersRoutine()); }

engine::Routine GameplayManager::EnableTriggersRoutine() {
    co_await engine::RealSeconds{1.0};
    for (Figure* figure : AllFigures()) figure->ignoreTriggers = false;
}
