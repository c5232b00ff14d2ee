#include "engine/World.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/RoutineRunner.h"

namespace engine {
namespace {

World* current = nullptr;

// Bounds the rounds of destruction that OnDestroy hooks may chain into one another.
constexpr int kMaximumDestroyRounds = 64;

// Compacting a list rewrites the slot of every member, one cache miss each; waiting
// until a quarter of it is holes keeps that proportional to what was destroyed.
bool WorthCompacting(size_t holes, size_t size) { return holes > 0 && holes * 4 >= size; }

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    Transform* t = root.transform();
    for (int i = 0; i < t->childCount(); ++i) CollectSubtree(*t->GetChild(i)->gameObject(), out);
}

// A copy of a short list kept on the stack: activation walks every object of a
// pooled brick visual, most with two components and no children. Raw pointers are
// safe to keep over the hooks: what they destroy stays allocated, reading as not
// alive, until the end of the frame collects it.
template <class T>
class ShortCopy {
public:
    template <class Get>
    ShortCopy(size_t count, Get get) : count_(count) {
        if (count > kInline) heap_.resize(count);
        T* items = data();
        for (size_t i = 0; i < count; ++i) items[i] = get(i);
    }
    T* begin() { return data(); }
    T* end() { return data() + count_; }

private:
    // A brick visual has about thirty pieces under its root.
    static constexpr size_t kInline = 32;
    T* data() { return count_ > kInline ? heap_.data() : inline_; }

    size_t count_;
    T inline_[kInline];  // only the first count_ are written, and read
    std::vector<T> heap_;
};

// Takes the list's items for a pass over them, leaving the list empty but with the
// spare's room, so the items queued meanwhile do not grow a list from nothing each
// frame. GiveBack returns the room once the pass is done; a nested pass only finds
// less room to lend.
template <class T>
std::vector<T> TakeKeepingRoom(std::vector<T>& list, std::vector<T>& spare) {
    std::vector<T> taken;
    taken.swap(spare);
    taken.swap(list);
    return taken;
}

template <class T>
void GiveBack(std::vector<T>& taken, std::vector<T>& spare) {
    taken.clear();
    if (spare.capacity() < taken.capacity()) spare.swap(taken);
}

}  // namespace

World::World(RoutineRunner& routines) : routines_(routines) {
    ENGINE_ASSERT(current == nullptr, "only one Engine may run at a time; destroy the previous one first");
    current = this;
}

World::~World() {
    DestroyAll(false);
    Collect();
    current = nullptr;
}

World& World::Current() {
    ENGINE_ASSERT(current != nullptr, "no Engine is running; create one (or use TestWorld) before making objects");
    return *current;
}

World* World::CurrentOrNull() { return current; }

template <class F>
void CallHook(Component& component, const char* hookName, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(std::string(hookName) + " of '" + component.name() + "' threw: " + e.what());
    } catch (...) {
        Log::Exception(std::string(hookName) + " of '" + component.name() + "' threw a non-standard exception");
    }
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(GameObject::Key{}, std::move(name));
    GameObject* raw = object.get();
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

void World::OnComponentAttached(Component& component) {
    if (component.updates_) {
        component.slot_ = behaviours_.size();
        behaviours_.push_back(&component);
        pendingStart_.emplace_back(&component);
        if (component.framePasses_) {
            for (size_t pass = 0; pass < passes_.size(); ++pass) {
                if ((component.framePassMask_ & (1u << pass)) == 0) {
                    component.passSlots_[pass] = UINT32_MAX;
                    continue;
                }
                PassList& list = passes_[pass];
                component.passSlots_[pass] = static_cast<uint32_t>(list.members.size());
                list.members.push_back(&component);
                list.mayRun.Append(false);
            }
        }
    }
    if (wakeDeferral_ > 0) {
        component.wakePending_ = true;
        pendingWake_.emplace_back(&component);
    } else if (component.gameObject()->activeInHierarchy()) {
        Wake(component);
    }
}

void World::Wake(Component& component) {
    component.awoken_ = true;
    CallHook(component, "Awake", [&] { component.Awake(); });
    if (component.alive() && component.enabled_ && component.gameObject()->activeInHierarchy()) {
        CallHook(component, "OnEnable", [&] { component.OnEnable(); });
    }
    RequeueStart(component);
}

// A component parked by RunStarts (asleep, inactive or disabled) joins the queue
// again only once it could start, so waiting ones cost nothing per frame.
void World::RequeueStart(Component& component) {
    if (!component.startParked_ || component.started_ || !component.alive()) return;
    if (!component.awoken_ || component.wakePending_ || !component.isActiveAndEnabled()) return;
    component.startParked_ = false;
    pendingStart_.emplace_back(&component);
}

void World::EndWakeDeferral() {
    ENGINE_ASSERT(wakeDeferral_ > 0, "EndWakeDeferral without a matching BeginWakeDeferral");
    if (--wakeDeferral_ > 0) return;
    std::vector<Handle<Component>> waking;
    waking.swap(pendingWake_);
    for (auto& handle : waking) {
        if (Component* c = handle.get()) c->wakePending_ = false;
    }
    for (auto& handle : waking) {
        Component* c = handle.get();
        if (c && !c->awoken_ && c->gameObject()->activeInHierarchy()) Wake(*c);
    }
    // The list is handed back for the next template, which wakes about as many; a hook
    // that instantiated meanwhile has left a list of its own there.
    waking.clear();
    if (pendingWake_.empty() && pendingWake_.capacity() < waking.capacity()) pendingWake_.swap(waking);
}

void World::Activate(Component& component) {
    if (component.wakePending_) return;
    if (!component.awoken_) return Wake(component);
    if (component.enabled_) CallHook(component, "OnEnable", [&] { component.OnEnable(); });
    RequeueStart(component);
}

void World::Deactivate(Component& component) {
    if (!component.awoken_ || component.wakePending_) return;
    if (component.enabled_) CallHook(component, "OnDisable", [&] { component.OnDisable(); });
    routines_.StopOwnedBy(&component);
}

void World::RefreshActivation(GameObject& object) {
    Transform* parent = object.transform()->parent();
    ApplyActivation(object, parent ? parent->gameObject()->activeInHierarchy() : true);
}

// Activating or deactivating a pooled brick visual visits dozens of small objects,
// and each visit waits on memory: the transform, the object, its component list, each
// component. Asking for the children's lines before visiting the first lets those
// waits overlap instead of following one another. The prefetches are written out in
// place: a function of prefetches alone counts as doing nothing, and its calls go.
void World::ApplyActivation(GameObject& object, bool parentActive) {
    bool active = object.activeSelf_ && parentActive;
    if (active == object.activeInHierarchy_ || !object.alive()) return;
    object.activeInHierarchy_ = active;
    Transform* t = object.transform();
    // A transform's first lines hold its object pointer and its child list.
    for (int i = 0, n = t->childCount(); i < n; ++i) {
        const char* child = reinterpret_cast<const char*>(t->GetChild(i));
        for (size_t offset = 0; offset < std::min(sizeof(Transform), size_t{192}); offset += 64) {
            __builtin_prefetch(child + offset);
        }
    }
    // The transform comes first and has no hooks: waking it does nothing, so only
    // deactivation visits it (its routines, should any exist, stop). Skipping it
    // halves the component visits of a pooled visual's pieces.
    const size_t first = active ? 1 : 0;
    ShortCopy<Component*> components(object.components_.size() - first,
                                     [&](size_t i) { return object.components_[i + first].get(); });
    for (Component* c : components) {
        if (!c->alive()) continue;
        if (active) {
            MarkMayRun(*c);
            Activate(*c);
        } else {
            Deactivate(*c);
        }
    }
    // Collected after the hooks, which may add or remove children.
    ShortCopy<GameObject*> children(static_cast<size_t>(t->childCount()),
                                    [&](size_t i) { return t->GetChild(static_cast<int>(i))->gameObject(); });
    for (GameObject* child : children) __builtin_prefetch(child);
    for (GameObject* child : children) __builtin_prefetch(child->components_.data());
    for (GameObject* child : children) {
        for (const auto& c : child->components_) __builtin_prefetch(c.get());
    }
    for (GameObject* child : children) {
        if (child->alive()) ApplyActivation(*child, object.activeInHierarchy_);
    }
}

void World::SetEnabled(Component& component, bool enabled) {
    if (component.enabled_ == enabled) return;
    component.enabled_ = enabled;
    if (enabled) MarkMayRun(component);
    if (!component.awoken_ || component.wakePending_ || !component.gameObject()->activeInHierarchy()) return;
    if (enabled) {
        CallHook(component, "OnEnable", [&] { component.OnEnable(); });
        RequeueStart(component);
    } else {
        CallHook(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

// An object whose destruction is already requested (itself or through a parent) ends
// this frame; starting it would let it subscribe to things it never unsubscribes from.
bool World::DestructionPending(const GameObject& object) {
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        if (t->gameObject()->destroyRequested_) return true;
    }
    return false;
}

void World::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Handle<Component>> due = TakeKeepingRoom(pendingStart_, spareStarts_);
    std::vector<Handle<Component>> notYet;
    for (auto& handle : due) {
        Component* c = handle.get();
        if (!c || c->started_) continue;
        if (!c->awoken_ || c->wakePending_ || !c->isActiveAndEnabled()) {
            c->startParked_ = true;
            continue;
        }
        if (c->destroyRequested_ || DestructionPending(*c->gameObject())) {
            notYet.push_back(handle);
            continue;
        }
        c->started_ = true;
        MarkMayRun(*c);
        CallHook(*c, "Start", [&] { c->Start(); });
    }
    // Components attached by a Start are already queued; the waiting ones keep their place first.
    pendingStart_.insert(pendingStart_.begin(), notYet.begin(), notYet.end());
    GiveBack(due, spareStarts_);
}

template <class Hook>
void World::RunPass(Pass pass, const char* hookName, Hook hook) {
    // By index, not by reference: hooks may attach components, growing the lists.
    PassList& list = passes_[static_cast<size_t>(pass)];
    // Components attached during the pass are past the end and start next frame. A hook
    // may raise or lower a later member's flag; the next one is then looked for again.
    const size_t n = list.members.size();
    size_t i = list.mayRun.NextRaised(0, n);
    while (i < n) {
        Component* c = list.members[i];
        const size_t next = list.mayRun.NextRaised(i + 1, n);
        // The members lie apart in memory and each visit waits on its component and
        // its object in turn; asking for the next runnable member now lets those waits
        // overlap with this member's hook.
        if (next < n && list.members[next]) __builtin_prefetch(list.members[next]);
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject()->activeInHierarchy()) {
            list.mayRun.Set(i, false);
            i = next;
            continue;
        }
        const uint64_t changesBefore = list.mayRun.changes();
        CallHook(*c, hookName, [&] { hook(*c); });
        i = list.mayRun.changes() == changesBefore ? next : list.mayRun.NextRaised(i + 1, n);
    }
}

void World::RunFixedUpdate() {
    RunPass(Pass::Fixed, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdate() {
    RunPass(Pass::Update, "Update", [](Component& c) { c.Update(); });
}

void World::RunLateUpdate() {
    RunPass(Pass::Late, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

uint32_t World::SlotIn(Pass pass, const Component& component) const {
    const PassList& list = passes_[static_cast<size_t>(pass)];
    const uint32_t slot = component.passSlots_[static_cast<size_t>(pass)];
    if (!component.framePasses_ || slot >= list.members.size() || list.members[slot] != &component) return UINT32_MAX;
    return slot;
}

void World::LeavePass(Component& component, Pass pass) {
    const uint32_t slot = SlotIn(pass, component);
    if (slot == UINT32_MAX) return;
    PassList& list = passes_[static_cast<size_t>(pass)];
    list.members[slot] = nullptr;
    list.mayRun.Set(slot, false);
    ++list.holes;
}

void World::DozeInFixedSteps(Component& component, bool dozing) {
    const uint32_t slot = SlotIn(Pass::Fixed, component);
    if (slot != UINT32_MAX) passes_[static_cast<size_t>(Pass::Fixed)].mayRun.Set(slot, !dozing);
}

uint32_t World::FixedStepOrder(const Component& component) const { return SlotIn(Pass::Fixed, component); }

void World::MarkMayRun(Component& component) {
    if (!component.updates_ || !component.framePasses_) return;
    for (size_t pass = 0; pass < passes_.size(); ++pass) {
        const uint32_t slot = SlotIn(static_cast<Pass>(pass), component);
        if (slot != UINT32_MAX) passes_[pass].mayRun.Set(slot, true);
    }
}

void World::Broadcast(const char* hook, const std::function<void(Component&)>& call) {
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Component* c = behaviours_[i];
        if (!c || !c->awoken_ || c->wakePending_ || !c->gameObject()->activeInHierarchy()) continue;
        CallHook(*c, hook, [&] { call(*c); });
    }
}

void World::RequestDestroy(GameObject& object) {
    if (object.destroyRequested_ || !object.alive()) return;
    object.destroyRequested_ = true;
    destroyObjects_.emplace_back(&object);
}

void World::RequestDestroy(Component& component) {
    ENGINE_ASSERT(dynamic_cast<Transform*>(&component) == nullptr,
                  "a Transform cannot be destroyed on its own; destroy its GameObject instead");
    if (component.destroyRequested_ || !component.alive()) return;
    component.destroyRequested_ = true;
    destroyComponents_.emplace_back(&component);
}

void World::TearDown(Component& component) {
    if (component.gameObject()->activeInHierarchy()) Deactivate(component);
    if (component.awoken_ && !component.wakePending_) {
        CallHook(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    routines_.StopOwnedBy(&component);
    component.MarkDestroyed();
    if (component.updates_ && component.slot_ < behaviours_.size() && behaviours_[component.slot_] == &component) {
        behaviours_[component.slot_] = nullptr;
        ++behaviourHoles_;
    }
    if (component.updates_) {
        for (size_t pass = 0; pass < passes_.size(); ++pass) LeavePass(component, static_cast<Pass>(pass));
    }
}

void World::TearDown(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    TearDown(subtree);
}

void World::TearDown(const std::vector<GameObject*>& subtree) {
    // The hooks may add or remove components; each pass walks the list as it was.
    auto componentsOf = [](const GameObject& o) {
        return ShortCopy<Component*>(o.components_.size(), [&o](size_t i) { return o.components_[i].get(); });
    };
    for (GameObject* o : subtree) o->destroyRequested_ = true;
    for (GameObject* o : subtree) {
        if (!o->activeInHierarchy_ || !o->alive()) continue;
        o->activeInHierarchy_ = false;
        for (Component* c : componentsOf(*o)) {
            if (c->alive()) Deactivate(*c);
        }
    }
    for (GameObject* o : subtree) {
        if (!o->alive()) continue;
        for (Component* c : componentsOf(*o)) {
            if (!c->alive()) continue;
            c->destroyRequested_ = true;
            TearDown(*c);
        }
        o->MarkDestroyed();
    }
}

void World::Release(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    root.transform()->DetachFromParent();
    for (GameObject* o : subtree) {
        size_t index = o->worldIndex_;
        ENGINE_ASSERT(index < objects_.size() && objects_[index].get() == o, "object registry out of step");
        std::swap(objects_[index], objects_.back());
        objects_[index]->worldIndex_ = index;
        graveyard_.push_back(std::move(objects_.back()));
        objects_.pop_back();
    }
}

void World::DestroyNow(GameObject& object) {
    if (!object.alive()) return;
    // OnDestroy hooks may add children to a dying object; those die with it.
    std::vector<GameObject*> subtree;
    for (int round = 0; round < kMaximumDestroyRounds; ++round) {
        subtree.clear();
        CollectSubtree(object, subtree);
        bool allDead = true;
        for (GameObject* o : subtree) allDead = allDead && !o->alive();
        if (allDead) break;
        TearDown(subtree);
    }
    Release(object);
}

void World::DestroyNow(Component& component) {
    if (!component.alive()) return;
    ENGINE_ASSERT(dynamic_cast<Transform*>(&component) == nullptr,
                  "a Transform cannot be destroyed on its own; destroy its GameObject instead");
    component.destroyRequested_ = true;
    TearDown(component);
    auto& list = component.gameObject()->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &component) {
            graveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void World::FlushDestroyed() {
    for (int round = 0; round < kMaximumDestroyRounds; ++round) {
        if (destroyObjects_.empty() && destroyComponents_.empty()) return;
        std::vector<Handle<Component>> components = TakeKeepingRoom(destroyComponents_, spareDestroyComponents_);
        std::vector<Handle<GameObject>> objects = TakeKeepingRoom(destroyObjects_, spareDestroyObjects_);
        for (auto& handle : components) {
            if (Component* c = handle.get()) DestroyNow(*c);
        }
        for (auto& handle : objects) {
            if (GameObject* o = handle.get()) DestroyNow(*o);
        }
        GiveBack(components, spareDestroyComponents_);
        GiveBack(objects, spareDestroyObjects_);
    }
    Log::Error("OnDestroy hooks kept requesting destruction; the rest waits for the next frame");
}

void World::DestroyAll(bool spareSurvivors) {
    ++destroyingAll_;
    struct Done {
        int& count;
        ~Done() { --count; }
    } done{destroyingAll_};
    // OnDestroy hooks may make new root objects while the scene goes; they belong to
    // the scene that made them, so they go with it rather than live on in the next.
    for (int round = 0; round < kMaximumDestroyRounds; ++round) {
        std::vector<Handle<GameObject>> doomed;
        for (const auto& o : objects_) {
            if (o->alive() && !o->transform()->parent() && (!spareSurvivors || !o->dontDestroyOnLoad_)) {
                doomed.emplace_back(o.get());
            }
        }
        if (doomed.empty()) return;
        for (auto& handle : doomed) {
            if (GameObject* o = handle.get()) DestroyNow(*o);
        }
    }
    Log::Error("OnDestroy hooks kept making objects while the scene was destroyed; the rest is left standing");
}

void World::Collect() {
    graveyard_.clear();
    if (WorthCompacting(behaviourHoles_, behaviours_.size())) CompactBehaviours();
    for (size_t pass = 0; pass < passes_.size(); ++pass) {
        if (WorthCompacting(passes_[pass].holes, passes_[pass].members.size())) CompactPass(pass);
    }
}

void World::CompactBehaviours() {
    size_t kept = 0;
    for (Component* c : behaviours_) {
        if (!c) continue;
        c->slot_ = kept;
        behaviours_[kept++] = c;
    }
    behaviours_.resize(kept);
    behaviourHoles_ = 0;
}

void World::CompactPass(size_t pass) {
    PassList& list = passes_[pass];
    size_t kept = 0;
    for (size_t i = 0; i < list.members.size(); ++i) {
        Component* c = list.members[i];
        if (!c) continue;
        c->passSlots_[pass] = static_cast<uint32_t>(kept);
        list.mayRun.Set(kept, list.mayRun.Test(i));
        list.members[kept++] = c;
    }
    list.members.resize(kept);
    list.mayRun.Truncate(kept);
    list.holes = 0;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (o->alive() && !o->transform()->parent()) roots.push_back(o.get());
    }
    return roots;
}

void World::SortInRegistryOrder(std::vector<GameObject*>& objects) {
    std::sort(objects.begin(), objects.end(),
              [](const GameObject* a, const GameObject* b) { return a->worldIndex_ < b->worldIndex_; });
}

std::vector<GameObject*> World::ActiveObjects() const {
    std::vector<GameObject*> active;
    for (const auto& o : objects_) {
        if (o->alive() && o->activeInHierarchy()) active.push_back(o.get());
    }
    return active;
}

}  // namespace engine
