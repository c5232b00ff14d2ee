/*
 * Supplies the figures the player drops. CreateNewFigure moves the preview into the hand, or
 * builds a figure when there is no preview, then makes the next preview and starts the post-spawn
 * check. Templates come from the tutorial's list during its drop step and otherwise from a
 * weighted draw, which remembers its last result in figureLast so that the hand and the preview
 * differ where the choice allows it.
 */
#include <algorithm>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameMode.h"

namespace {

// Maps a draw to one of four quarter turns, with each upper bound included: 0.25 gives 0 degrees
// and 0.6 gives 180.
float YawFor(double v) {
    if (v <= 0.25) return 0.0f;
    if (v <= 0.5) return 90.0f;
    if (v <= 0.75) return 180.0f;
    return 270.0f;
}

struct WeightedTemplate {
    const engine::Template* prefab;
    int weight;
};

}  // namespace

void GameplayManager::CreateNewFigure() {
    if (completed || !isGameInProgress()) return;
    showNewFigureHint = false;
    const bool fromNext = static_cast<bool>(figureNext);
    if (fromNext) {
        figureActive = figureNext.get();
        figureNext.Reset();
    } else {
        const engine::Template prefab = ftueStep == FtueStep::Drop && !ftueShapePrefabs.empty() ? ftueShapePrefabs[0]
                                                                                               : GetFigurePrefab();
        figureActive = MakeFigure(prefab, nullptr);
    }
    if (!figureActive) return;
    Figure& active = *figureActive;
    active.transform()->SetParent(container, true);
    // Position and scale are set after the change of parent, because a promoted figure arrives
    // with those of the preview holder.
    active.transform()->SetPosition({0.0f, spawnY, 0.0f});
    active.transform()->SetLocalScale(engine::Vector3::one());
    const double v = rnd.NextDouble();
    // A promoted figure keeps the orientation the player has already seen in the preview.
    if (!fromNext) OrientNewFigure(active, v, false);
    active.AssignColor();
    active.SetActive();
    active.SetFromHand(true);
    if (spriteBorderTop) {
        // As a child of the figure, the top line also rises when the post-spawn check lifts the
        // figure.
        spriteBorderTop->transform()->SetParent(active.transform(), true);
        spriteBorderTop->transform()->SetPosition({0.0f, spawnY, 0.0f});
    }

    const engine::Template nextPrefab = ftueStep == FtueStep::Drop && ftueShapePrefabs.size() > 1 ? ftueShapePrefabs[1]
                                                                                                 : GetFigurePrefab();
    figureNext = MakeFigure(nextPrefab, containerNext);
    if (figureNext) {
        figureNext->AssignColor();
        // The preview only hangs on display, so physics must not move it.
        figureNext->SetKinematic(true);
        figureNext->transform()->SetLocalPosition(engine::Vector3::zero());
        figureNext->transform()->SetLocalScale(engine::Vector3::one());
        OrientNewFigure(*figureNext, v, true);
    }
    scoreCombo = 0;
    StartPostSpawnCheck();
}

// The hand's figure and the preview share the yaw draw v; flips are drawn afresh.
void GameplayManager::OrientNewFigure(Figure& figure, double v, bool next) {
    engine::Vector3 euler;
    switch (ftueStep) {
        case FtueStep::Completed:
            euler.x = rnd.NextDouble() > 0.5 ? 180.0f : 0.0f;
            euler.y = YawFor(v);
            euler.z = rnd.NextDouble() > 0.5 ? 0.0f : 180.0f;
            break;
        case FtueStep::Drop:
            euler = next ? engine::Vector3{0.0f, 90.0f, 180.0f} : engine::Vector3{0.0f, 90.0f, 0.0f};
            break;
        default:
            // In the tutorial steps between the drop and completion, the preview keeps the
            // rotation it was created with.
            if (next) return;
            euler = {0.0f, 90.0f, 180.0f};
            break;
    }
    figure.transform()->SetLocalEulerAngles(euler);
}

Figure* GameplayManager::MakeFigure(const engine::Template& prefab, engine::Transform* parent) {
    if (!prefab.valid()) return nullptr;
    engine::GameObject* object = engine::Instantiate(prefab, parent);
    Figure* figure = object ? object->GetComponent<Figure>() : nullptr;
    // An instance without a Figure is destroyed here, since the caller gets only null and could
    // not clean it up.
    if (!figure) {
        engine::Log::Error("Figure template \"" + prefab.name() + "\" has no Figure component");
        if (object) engine::Destroy(object);
    }
    return figure;
}

engine::Template GameplayManager::GetFigurePrefab() {
    std::vector<WeightedTemplate> eligible;
    int sum = 0;
    const int level = mainMode ? mainMode->levelCurrentForFigures() : 0;
    for (const FigureObject& entry : gameModeActive->config.figures) {
        // A negative l means no level limit; otherwise the entry opens once the level reaches l.
        if (entry.l >= 0 && entry.l > level) continue;
        for (const engine::Template& prefab : figurePrefabs) {
            if (prefab.name() != entry.n) continue;
            const int weight = std::max(entry.w, 0);
            // Each template with a matching name gets the entry's full weight. The pointer refers
            // into figurePrefabs, which must not change during the draw.
            eligible.push_back({&prefab, weight});
            sum += weight;
        }
    }
    // Templates that can never be drawn would make the repeat rule wait forever.
    std::erase_if(eligible, [](const WeightedTemplate& t) { return t.weight == 0; });
    if (eligible.empty()) {
        engine::Log::Error("Figure not selected");
        return {};
    }
    int otherWeight = 0;
    for (const WeightedTemplate& t : eligible) {
        if (!(*t.prefab == figureLast)) otherWeight += t.weight;
    }
    // Without another template to pick, the repeat stands.
    const bool mayRepeat = otherWeight == 0;
    for (;;) {
        // The draw falls into the running total of the weights: with weights 3, 1 and 2, a = 3
        // skips the first total of 3 and picks the second template at 4.
        const int a = rnd.Next(0, std::max(sum, 1));
        int total = 0;
        for (const WeightedTemplate& t : eligible) {
            total += t.weight;
            if (total <= a) continue;
            // A repeat is rejected by drawing again, which leaves the other templates' odds in
            // proportion to their weights.
            if (!mayRepeat && *t.prefab == figureLast) break;
            figureLast = *t.prefab;
            return figureLast;
        }
    }
}
