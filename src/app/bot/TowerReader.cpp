#include "app/bot/TowerReader.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"

namespace app::bot {

namespace {

struct RestingBrick {
    int quadrant;
    float y;
};

// A figure's bricks come in a row, so whether it rests in the tower is asked once for them.
class TowerFigures {
public:
    explicit TowerFigures(const GameplayManager& manager) : manager_(manager) {}

    bool PartOfTower(const Brick& brick) {
        if (brick.isDestroying()) return false;
        const Figure* figure = brick.figure();
        if (!figure) return false;
        if (figure != asked_) {
            asked_ = figure;
            rests_ = manager_.RestsInTower(*figure);
        }
        return rests_;
    }

private:
    const GameplayManager& manager_;
    const Figure* asked_ = nullptr;
    bool rests_ = false;
};

}  // namespace

TowerShape TowerReader::ReadTower(const GameplayManager& manager) {
    TowerShape tower;
    tower.layers.assign(DEPTH, 0);
    const engine::Transform* container = manager.container.get();
    if (!container) return tower;
    std::vector<RestingBrick> resting;
    resting.reserve(Brick::bricks().size());
    // The tower turns and rises every frame: reading each brick through the links up
    // to the container needs no world pose of any brick. A figure's bricks come one
    // after another, so its own place in the container is taken once for them all.
    const engine::Transform* holder = nullptr;
    bool holderInContainer = false;
    engine::Matrix4x4 holderWithin;
    TowerFigures figures(manager);
    for (Brick* brick : Brick::bricks()) {
        if (!figures.PartOfTower(*brick)) continue;
        const engine::Transform& t = *brick->transform();
        if (t.parent() != holder) {
            holder = t.parent();
            holderInContainer = holder != nullptr && holder->IsChildOf(container);
            if (holderInContainer) holderWithin = holder->MatrixWithin(*container);
        }
        // The holder's matrix applied to the brick's place: the same sums as the last
        // column of the product of the two, without the other three.
        const engine::Vector3 local = holderInContainer ? holderWithin.MultiplyPoint(t.localPosition())
                                                        : container->InverseTransformPoint(t.position());
        resting.push_back({QuadrantOf(local.x, local.z), local.y});
    }
    if (resting.empty()) return tower;
    const float top = std::max_element(resting.begin(), resting.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
    for (const RestingBrick& brick : resting) {
        const int level = static_cast<int>(std::lround((brick.y - top) / GameplayManager::BRICK_HEIGHT)) + DEPTH - 1;
        if (level >= 0 && level < DEPTH) tower.layers[static_cast<size_t>(level)] |= 1 << brick.quadrant;
    }
    return tower;
}

// Asked every frame the hand is ready. The bricks on their way out are listed apart,
// and a figure's bricks come in a row, so each figure is asked once.
bool TowerReader::TowerSettling() {
    if (!Brick::destroyingBricks().empty()) return true;
    const Figure* asked = nullptr;
    for (Brick* brick : Brick::bricks()) {
        const Figure* figure = brick->figure();
        if (!figure || figure == asked) continue;
        asked = figure;
        if (!figure->waitForDrop() && figure->isFalling()) return true;
    }
    return false;
}

std::vector<engine::Vector3> TowerReader::BrickPositions(const Figure& figure) {
    std::vector<engine::Vector3> positions;
    for (Brick* brick : figure.gameObject()->GetComponentsInChildren<Brick>()) {
        if (!brick->isDestroying()) positions.push_back(brick->transform()->localPosition());
    }
    return positions;
}

}  // namespace app::bot
