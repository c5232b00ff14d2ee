/*
 * Runs a figure from its first frame to its removal. Start lines the bricks up and builds the
 * layers, SetActive holds the figure still and listens for gestures, and OnDrop lets it fall and
 * stops listening. Gestures that come during a turn or flip are ignored. The drop routine and
 * OnDestroy share requestNextFigure: whichever comes first clears it and asks the manager for the
 * next figure, so the two do not both ask.
 */
#include "gameplay/Figure.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Seeds.h"
#include "engine/Transform.h"
#include "engine/math/Mathf.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PoolManager.h"
#include "tween/TransformTweens.h"

int Figure::figureIndex = 0;
int Figure::previousColorIndex = -1;
std::array<physics::RaycastHit, Figure::BRCIKS_CHECK_DEPTH> Figure::raycastHits;

namespace {

engine::Random& ColorRandom() {
    static engine::Random random(engine::Seeds::For("figure colours"));
    return random;
}

// Heights on the 0.2 grid; halves go to the even step, as the layers expect.
float SnapToLayer(float y) {
    // For example 0.43 gives 2.15, then 2, then 0.4; 0.5 gives the tie 2.5, which goes to 2 and so
    // also to 0.4.
    return std::nearbyint(y * 5.0f) / 5.0f;
}

}  // namespace

// A tower segment made this frame must already count for the top-brick search, so
// the view that frames a rebuilt tower finds it before the figures' first frame.
void Figure::Awake() {
    for (int i = 0; i < transform()->childCount(); ++i) {
        if (Brick* brick = transform()->GetChild(i)->GetComponent<Brick>()) brick->AdoptOwner(this);
    }
}

void Figure::Start() {
    SubscribeManager();
    ++figureIndex;
    gameObject()->SetName("Figure " + std::to_string(figureIndex));
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::Transform* child = transform()->GetChild(i);
        Brick* brick = child->GetComponent<Brick>();
        if (!brick || brick->isDestroying()) continue;
        engine::Vector3 position = child->localPosition();
        position.y = SnapToLayer(position.y);
        child->SetLocalPosition(position);
    }
    // Comes after the snapping, since layers are grouped by local height. Forced, because a piece
    // made by SplitInto already carries layers, and its borders must be derived afresh.
    FillBricks(true);
}

void Figure::SubscribeManager() {
    GameplayManager* manager = GameplayManager::main;
    if (!manager) return;
    managerConnections_.push_back(onDestroy.Add(manager, &GameplayManager::OnFigureDestroyed));
    managerConnections_.push_back(onDrop.Add(manager, &GameplayManager::OnFigureDropped));
    managerConnections_.push_back(onCompleted.Add(manager, &GameplayManager::OnLevelCompleted));
}

// While previousColorIndex is -1 the colour is 0; later ones are redrawn until they differ from
// the previous. After 1, another 1 is thrown away and a 0 is kept. A figure that has a colour
// keeps it.
void Figure::AssignColor() {
    if (colorIndex != -1) return;
    int color = 0;
    if (previousColorIndex != -1) {
        do {
            color = ColorRandom().Next(0, 3);
        } while (color == previousColorIndex);
    }
    previousColorIndex = color;
    SetColor(color);
}

void Figure::SetColor(int newColorIndex) {
    FillBricks(false);
    colorIndex = newColorIndex;
    for (const Level& level : *bricks) {
        for (const auto& brick : level.bricks) {
            if (brick) brick->SetColor(colorIndex);
        }
    }
}

void Figure::SetActive() {
    if (GameplayManager* manager = GameplayManager::main) {
        // Old connections go first, so a second call does not make each gesture count twice.
        UnsubscribeGestures();
        gestureConnections_.push_back(manager->eventDrop.Add(this, &Figure::OnDrop));
        gestureConnections_.push_back(manager->eventFlip.Add(this, &Figure::OnFlip));
        gestureConnections_.push_back(manager->eventRotate.Add(this, &Figure::OnRotate));
    }
    SetKinematic(true);
    requestNextFigure = true;
    waitForDrop_ = true;
}

void Figure::SetFromHand(bool value) {
    fromHand_ = value;
    SetDozing(false);
}

void Figure::SetVelocity(const engine::Vector3& value) {
    velocity_ = value;
    SetDozing(false);
}

void Figure::SetKinematic(bool value) {
    isKinematic_ = value;
    SetDozing(false);
}

void Figure::UnsubscribeGestures() {
    for (auto& connection : gestureConnections_) connection.Disconnect();
    gestureConnections_.clear();
}

bool Figure::moving() const {
    return animation_.IsActive();
}

void Figure::StartAction(const engine::Vector3& targetEuler, bool flip) {
    animation_ = tween::DOLocalRotate(transform(), targetEuler, ACTION_TIME);
    // A handle instead of this: the figure may be destroyed before the turn ends, and the callback
    // must then find nothing.
    engine::Handle<Figure> self(this);
    animation_.OnComplete([self, flip] {
        Figure* figure = self.get();
        if (!figure) return;
        // Cleared before the event, so a listener can start another action.
        figure->animation_ = tween::Tween();
        if (flip) figure->onFlipCompleted();
    });
}

void Figure::OnRotate(bool clockwise) {
    if (isDestroying_ || moving()) return;
    engine::Vector3 euler = transform()->localEulerAngles();
    euler.y += clockwise ? -90.0f : 90.0f;
    StartAction(euler, false);
}

void Figure::OnFlip() {
    if (moving()) return;
    engine::Vector3 cameraForward = engine::Vector3::forward();
    if (GameplayManager* manager = GameplayManager::main) {
        if (engine::Transform* camera = manager->mainCameraTransform.get()) cameraForward = camera->forward();
    }
    const engine::Vector3 forward = transform()->forward();
    const float cosine = engine::Vector3::Dot(forward.normalized(), cameraForward.normalized());
    // Rounding can push the cosine just past 1, where acos gives NaN; both comparisons below would
    // then be false and pick the wrong axis.
    const float theta = std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * engine::Mathf::Rad2Deg;
    engine::Vector3 euler = transform()->localEulerAngles();
    // Always about the axis that lies across the player's view.
    if (theta < 45.0f || theta > 135.0f) {
        euler.x += 180.0f;
    } else {
        euler.z += 180.0f;
    }
    StartAction(euler, true);
}

void Figure::OnDrop() {
    if (moving()) return;
    waitForDrop_ = false;
    SetKinematic(false);
    SetVelocity(engine::Vector3(0.0f, -10.0f, 0.0f));
    onDrop(this);
    UnsubscribeGestures();
    dropRoutine_ = StartRoutine(RequestNextAfterDrop());
    ActivateDrop();
}

// The flag is read after the wait because Dispose or OnDestroy may have cleared it meanwhile, and
// cleared before the call so that OnDestroy does not ask again.
engine::Routine Figure::RequestNextAfterDrop() {
    co_await engine::RealSeconds{0.2};
    if (!requestNextFigure) co_return;
    requestNextFigure = false;
    if (GameplayManager* manager = GameplayManager::main) manager->CreateNewFigure();
}

void Figure::ForceGravity(float increment) {
    SetKinematic(false);
    // The fall speed grows linearly: an increment of 0 gives 0.7 downwards, 10 gives 1.4.
    SetVelocity(engine::Vector3(0.0f, -(increment / 10.0f + 1.0f) * 0.7f, 0.0f));
}

// Poolable parts are released before the object that holds them is destroyed. Unlike Dispose, this
// leaves onDestroy and requestNextFigure alone, so OnDestroy still reports and may ask for the
// next figure. After SplitInto the surviving bricks already hang under their new figures and are
// not touched.
void Figure::Remove() {
    for (auto* poolable : gameObject()->GetComponentsInChildren<PoolManager::IPoolable>(true)) {
        poolable->Release();
    }
    isDestroying_ = true;
    engine::Destroy(gameObject());
}

void Figure::Dispose() {
    if (isDestroying_) return;
    UnsubscribeGestures();
    requestNextFigure = false;
    onDestroy.Clear();
    // An empty list rather than none, so that FillBricks(false) does not gather the dying bricks
    // again.
    bricks.emplace();
    for (int i = 0; i < transform()->childCount(); ++i) {
        if (Brick* brick = transform()->GetChild(i)->GetComponent<Brick>()) brick->Dispose();
    }
    isDestroying_ = true;
    engine::Destroy(gameObject());
}

void Figure::DisposeWithDelay(float delay, std::function<void(Figure*)> onComplete) {
    disposeRoutine_ = StartRoutine(DisposeAfter(delay, std::move(onComplete)));
}

engine::Routine Figure::DisposeAfter(float delay, std::function<void(Figure*)> onComplete) {
    co_await engine::RealSeconds{delay};
    if (onComplete) {
        // Whatever the callback throws is logged here, so Dispose still runs.
        try {
            onComplete(this);
        } catch (const std::exception& error) {
            engine::Log::Exception(std::string("Figure disposal callback failed: ") + error.what());
        } catch (...) {
            engine::Log::Exception("Figure disposal callback failed with an unknown error");
        }
    }
    Dispose();
}

void Figure::OnDisable() { LeaveRest(); }

// Manager connections are cut last, since onDestroy must still reach the manager. An active figure
// destroyed before its drop, or before the drop routine's wait is over, asks for its successor
// here.
void Figure::OnDestroy() {
    LeaveRest();
    isDestroying_ = true;
    UnsubscribeGestures();
    if (GameplayManager* manager = GameplayManager::main) {
        if (requestNextFigure) {
            requestNextFigure = false;
            manager->CreateNewFigure();
        }
    }
    onDestroy(this);
    for (auto& connection : managerConnections_) connection.Disconnect();
    managerConnections_.clear();
}

void Figure::OnApplicationQuit() {
    // Keeps the OnDestroy that follows from creating a figure or notifying listeners during
    // shutdown.
    requestNextFigure = false;
    onDestroy.Clear();
}
