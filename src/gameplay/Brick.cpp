/*
 * Manages a brick's life: registration in the static lists, its link to the gameplay manager, and
 * its removal. Removal has two paths, Dispose at once and unscored, or DelayedDestroy after a wait
 * and scored. Both mark the brick first and end in OnDestroy, which takes it off the lists and
 * informs the listeners and the owning figure.
 */
#include "gameplay/Brick.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "physics/BoxCollider.h"
#include "themes/ThemeManager.h"

int Brick::counter = 0;
std::vector<Brick*> Brick::bricksList;
std::vector<Brick*> Brick::destroyingList;

void Brick::Awake() {
    // OnDestroy does not lower the counter, so it is not the number of living bricks.
    ++counter;
    gameObject()->SetName("Brick " + std::to_string(counter));
    bricksList.push_back(this);
    listed_ = true;
    // A brick marked before Awake was not listed yet, so MarkDestroying left it out; it is added
    // here.
    if (isDestroying_) destroyingList.push_back(this);
    // Falling figures find their supports by ray casts against these boxes.
    if (!GetComponent<physics::BoxCollider>()) {
        auto* collider = gameObject()->AddComponent<physics::BoxCollider>();
        collider->SetSize(engine::Vector3(BRICK_SIZE, BRICK_SIZE, BRICK_SIZE));
    }
}

void Brick::Start() {
    ApplyTheme();
    if (GameplayManager* manager = GameplayManager::main) {
        managerConnection_ = onDestroy.Add(
            manager, static_cast<void (GameplayManager::*)(Brick*, engine::Vector3)>(&GameplayManager::OnBrickDestroyed));
    }
}

void Brick::OnDestroy() {
    // Leaves the lists before the event is raised, so listeners reading bricks() no longer find
    // this brick. The manager's connection is dropped last, because the event must still reach it.
    std::erase(bricksList, this);
    if (isDestroying_) std::erase(destroyingList, this);
    listed_ = false;
    onDestroy(this, transform()->position());
    if (Figure* owner = figure_.get()) owner->OnBrickDestroyed(this);
    managerConnection_.Disconnect();
}

// No scoring while the scene is torn down.
void Brick::OnApplicationQuit() {
    onDestroy.Clear();
}

void Brick::ApplyAllTheme() {
    // A copy: applying a theme never creates or destroys bricks, but stays safe if it did.
    const std::vector<Brick*> all = bricksList;
    // Looked up once: it reads the stored theme choice, and no brick's visual changes it.
    ShapePack* pack = ThemeManager::GetActivePack();
    for (Brick* brick : all) brick->ApplyTheme(pack);
}

Figure* Brick::figure() const {
    return figure_.get();
}

int Brick::OwnerColorIndex() const {
    const Figure* owner = figure_.get();
    // -1 stands for a brick without a living owner.
    return owner ? owner->colorIndex : -1;
}

Brick::BrickState Brick::GetState() const {
    const engine::Vector3 position = transform()->localPosition();
    return BrickState{position.x, position.y, position.z, transform()->localEulerAngles().y};
}

void Brick::Clear() {
    bottomBorders = false;
    rightBorders = false;
    leftBorders = false;
    topBorders = false;
    ClearVisual();
}

void Brick::Dispose() {
    // A brick already waiting in DelayedDestroy keeps its listeners and is still scored when its
    // time is up.
    if (isDestroying_) return;
    // Cleared before the object is destroyed, so OnDestroy raises the event to nobody; the owning
    // figure is still told directly.
    onDestroy.Clear();
    MarkDestroying();
    ReleaseVisual();
    delayedDestroy_.Stop();
    engine::Destroy(gameObject());
}

void Brick::DelayedDestroy(float waitTime) {
    // A second call neither restarts nor shortens the wait.
    if (isDestroying_ || delayedDestroy_.IsRunning()) return;
    MarkDestroying();
    delayedDestroy_ = StartRoutine(DestroyAfter(waitTime));
}

// Callers check isDestroying_ first; otherwise a brick would be listed twice.
void Brick::MarkDestroying() {
    isDestroying_ = true;
    if (listed_) destroyingList.push_back(this);
}

engine::Routine Brick::DestroyAfter(float waitTime) {
    co_await engine::RealSeconds{waitTime};
    // The visual is pooled and parented under this object, so it is released before the object is
    // destroyed.
    ReleaseVisual();
    engine::Destroy(gameObject());
}
