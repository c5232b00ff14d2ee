#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/WorldRunFlags.h"

namespace engine {

class RoutineRunner;

// The live objects of one Engine and their life cycle: waking, starting, the hook
// passes of a frame, deferred destruction. Engine drives it; game code goes through
// GameObject, Component and the free functions of GameObject.h.
class World {
public:
    explicit World(RoutineRunner& routines);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    GameObject* CreateObject(std::string name, Transform* parent);
    void OnComponentAttached(Component& component);
    void RefreshActivation(GameObject& object);
    void SetEnabled(Component& component, bool enabled);

    // Components attached while a deferral is open wake (Awake, OnEnable) together
    // when the outermost one closes, so a builder can configure them first.
    void BeginWakeDeferral() { ++wakeDeferral_; }
    void EndWakeDeferral();

    // A component that knows its coming fixed steps would do nothing may have the fixed
    // pass pass over it until it asks again. Anything that can make it runnable
    // (enabling, activating, starting) ends the doze as well, which costs one visit.
    void DozeInFixedSteps(Component& component, bool dozing);
    // Where the component comes in the fixed pass, in the pass's order (kept as holes
    // are closed); UINT32_MAX when it is not in the pass.
    uint32_t FixedStepOrder(const Component& component) const;

    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void Broadcast(const char* hook, const std::function<void(Component&)>& call);

    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    // Runs the destruction requested so far (and any requested by the OnDestroy hooks).
    void FlushDestroyed();
    // Destroys every root object, optionally sparing the DontDestroyOnLoad ones.
    void DestroyAll(bool spareSurvivors);
    // True while DestroyAll takes a whole scene down: objects that go then go with
    // their scene, not by anything that happened in it.
    bool destroyingAll() const { return destroyingAll_ > 0; }
    // Frees memory of destroyed objects; closes the holes of a list once they are a
    // good part of it, so a frame that destroys a few objects does not walk them all.
    void Collect();

    size_t objectCount() const { return objects_.size(); }
    std::vector<GameObject*> RootObjects() const;
    // Puts live objects in the order RootObjects walks the registry, without walking it.
    static void SortInRegistryOrder(std::vector<GameObject*>& objects);
    // Live, active objects, in no guaranteed order (destruction reorders the registry).
    std::vector<GameObject*> ActiveObjects() const;

private:
    friend class Component;

    // The frame passes; each visits only the components that have something to run in it.
    enum class Pass : uint8_t { Fixed, Update, Late };
    // A pass's members in attach order. `mayRun` is a flag per member, raised whenever
    // the member could have become runnable (started, enabled, activated) and lowered
    // by the pass when it finds it is not, so a pass reads the flags of idle members
    // (pooled, inactive ones) instead of the members themselves.
    struct PassList {
        std::vector<Component*> members;  // left ones read as nullptr until compacted
        WorldRunFlags mayRun;
        size_t holes = 0;
    };
    // The component's place in the pass's list; UINT32_MAX when it is not in it.
    uint32_t SlotIn(Pass pass, const Component& component) const;
    // A component whose hook for that pass is the base one leaves the pass's list.
    void LeavePass(Component& component, Pass pass);
    // Raises the component's flags; called on every change that can make it runnable.
    void MarkMayRun(Component& component);

    static bool DestructionPending(const GameObject& object);
    void Wake(Component& component);
    void RequeueStart(Component& component);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void ApplyActivation(GameObject& object, bool parentActive);
    template <class Hook>
    void RunPass(Pass pass, const char* hookName, Hook hook);
    void CompactBehaviours();
    void CompactPass(size_t pass);
    void Call(Component& component, const char* hookName, const std::function<void()>& call);
    void TearDown(GameObject& object);
    // The objects of one subtree, root first, as CollectSubtree lists them.
    void TearDown(const std::vector<GameObject*>& subtree);
    void TearDown(Component& component);
    void Release(GameObject& object);

    RoutineRunner& routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;
    size_t behaviourHoles_ = 0;  // destroyed ones, nullptr until compacted
    std::array<PassList, 3> passes_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Component>> pendingWake_;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    // Room lent back and forth with the queues above (see TakeKeepingRoom).
    std::vector<Handle<Component>> spareStarts_;
    std::vector<Handle<GameObject>> spareDestroyObjects_;
    std::vector<Handle<Component>> spareDestroyComponents_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    int wakeDeferral_ = 0;
    int destroyingAll_ = 0;
};

}  // namespace engine
