#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/Figure.h"

namespace {

constexpr float kTolerance = 0.01f;

bool Near(float a, float b) {
    return std::fabs(a - b) <= kTolerance;
}

// A brick faces straight when its yaw is a multiple of 180 degrees.
bool FacesStraight(const Brick& brick) {
    float yaw = std::fmod(brick.transform()->localEulerAngles().y, 360.0f);
    if (yaw < 0.0f) yaw += 360.0f;
    return Near(yaw, 0.0f) || Near(yaw, 180.0f) || Near(yaw, 360.0f);
}

// Gives `first` one side flag and `second` the other: which is which depends on how
// the first brick is turned, so the flags follow the cube's own left and right.
void MarkPair(Brick& first, Brick& second, bool firstGetsLeft) {
    if (firstGetsLeft) {
        first.SetLeftBorders(true);
        second.SetRightBorders(true);
    } else {
        first.SetRightBorders(true);
        second.SetLeftBorders(true);
    }
}

void MarkSideNeighbours(Brick& a, Brick& b) {
    const engine::Vector3 pa = a.transform()->localPosition();
    const engine::Vector3 pb = b.transform()->localPosition();
    const bool straight = FacesStraight(a);
    if (Near(pa.x, pb.x)) MarkPair(a, b, straight);
    if (Near(pa.z, pb.z)) MarkPair(a, b, !straight);
}

}  // namespace

void Figure::FillBricks(bool forced) {
    if (bricks && !forced) return;
    std::vector<Level> levels;
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::Transform* child = transform()->GetChild(i);
        Brick* brick = child->GetComponent<Brick>();
        if (!brick || brick->isDestroying()) continue;
        const float y = child->localPosition().y;
        auto found = std::find_if(levels.begin(), levels.end(), [y](const Level& level) { return Near(level.y, y); });
        if (found == levels.end()) {
            levels.push_back(Level{{}, y});
            found = levels.end() - 1;
        }
        found->bricks.emplace_back(brick);
    }
    std::stable_sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.y < b.y; });
    for (const Level& level : levels) {
        for (const auto& brick : level.bricks) {
            brick->Clear();
            brick->SetFigure(this);
        }
    }
    bricks = std::move(levels);
    DeriveBorders();
    // The bricks that cast rays, and whose owner others read, may have changed.
    WakeAround();
}

// Top/bottom flags join bricks stacked in one figure, left/right flags bricks side by
// side in one layer; a brick alone in its layer is drawn rounded.
void Figure::DeriveBorders() {
    std::vector<Level>& levels = *bricks;
    for (size_t i = 0; i < levels.size(); ++i) {
        const bool alone = levels[i].bricks.size() == 1;
        for (const auto& aHandle : levels[i].bricks) {
            Brick& a = *aHandle;
            a.SetRounded(alone);
            for (const auto& bHandle : levels[i].bricks) {
                if (bHandle.get() == &a) continue;
                bHandle->SetRounded(alone);
                MarkSideNeighbours(a, *bHandle);
            }
            if (i + 1 >= levels.size()) continue;
            const bool aboveAlone = levels[i + 1].bricks.size() == 1;
            const engine::Vector3 pa = a.transform()->localPosition();
            for (const auto& dHandle : levels[i + 1].bricks) {
                Brick& d = *dHandle;
                d.SetRounded(aboveAlone);
                const engine::Vector3 pd = d.transform()->localPosition();
                if (Near(pa.x, pd.x) && Near(pa.z, pd.z)) {
                    a.SetTopBorders(true);
                    d.SetBottomBorders(true);
                }
            }
        }
    }
}

void Figure::OnBrickDestroyed(Brick* brickDestroyed) {
    if (isDestroying_) return;
    WakeAround();
    if (!bricks) FillBricks(false);
    std::vector<std::vector<Level>> groups(1);
    for (Level& level : *bricks) {
        std::erase_if(level.bricks, [brickDestroyed](const engine::Handle<Brick>& brick) {
            return !brick || brick.get() == brickDestroyed;
        });
        if (!level.bricks.empty()) {
            groups.back().push_back(level);
        } else if (!groups.back().empty()) {
            groups.emplace_back();
        }
    }
    // An emptied top layer leaves a trailing empty group: the rest is re-made as a
    // fresh figure, which rebuilds its layers and borders.
    const bool anyLeft = std::any_of(groups.begin(), groups.end(), [](const auto& group) { return !group.empty(); });
    if (!anyLeft) {
        Remove();
    } else if (groups.size() >= 2) {
        SplitInto(groups);
        Remove();
    }
}

// Each piece becomes a figure of its own that starts like any other and falls alone.
void Figure::SplitInto(const std::vector<std::vector<Level>>& groups) {
    engine::Transform* parent = transform()->parent();
    const engine::Vector3 position = transform()->position();
    const engine::Vector3 euler = transform()->eulerAngles();
    for (const std::vector<Level>& group : groups) {
        if (group.empty()) continue;
        engine::GameObject* pieceObject = engine::GameObject::Create("Figure", parent);
        pieceObject->transform()->SetPosition(position);
        pieceObject->transform()->SetEulerAngles(euler);
        Figure* piece = pieceObject->AddComponent<Figure>();
        piece->SetFromHand(fromHand_);
        piece->colorIndex = -1;
        piece->bricks = group;
        for (const Level& level : group) {
            for (const auto& brick : level.bricks) {
                if (!brick) continue;
                brick->transform()->SetParent(pieceObject->transform(), true);
                brick->SetFigure(piece);
            }
        }
    }
}

Figure::BoundsVertical Figure::GetBoundsVertical() const {
    BoundsVertical result{99999.0f, -99999.0f};
    for (int i = 0; i < transform()->childCount(); ++i) {
        const Brick* brick = transform()->GetChild(i)->GetComponent<Brick>();
        if (!brick || brick->isDestroying()) continue;
        const render::Bounds bounds = brick->bounds();
        result.min = std::min(result.min, bounds.center.y - bounds.extents.y);
        result.max = std::max(result.max, bounds.center.y + bounds.extents.y);
    }
    return result;
}

Figure::FigureState Figure::GetState() const {
    FigureState state;
    state.position = transform()->position();
    state.rotation = transform()->rotation();
    state.colorIndex = colorIndex;
    for (int i = 0; i < transform()->childCount(); ++i) {
        if (const Brick* brick = transform()->GetChild(i)->GetComponent<Brick>()) {
            state.bricks.push_back(brick->GetState());
        }
    }
    return state;
}
