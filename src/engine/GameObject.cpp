/*
 * Creates, finds, activates and destroys scene objects, mostly by checking the request and passing
 * it to the current World. An object holds its components itself, with the transform in the first
 * place, while World is told of attachments, activation changes and destruction.
 */
#include "engine/GameObject.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* o : World::Current().ActiveObjects()) {
        if (o->name_ == name) return o;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* o : World::Current().ActiveObjects()) {
        if (o->tag_ == tag) return o;
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (GameObject* o : World::Current().ActiveObjects()) {
        if (o->tag_ == tag) found.push_back(o);
    }
    return found;
}

GameObject::GameObject(Key, std::string name) : name_(std::move(name)) {
    // The transform is wired by hand rather than through Attach, so World::OnComponentAttached is
    // not called for it. The raw pointer stays valid when the list grows, because only the
    // unique_ptr moves.
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform->transform_ = transform.get();
    transform_ = transform.get();
    // Most objects carry the transform and one or two components: one allocation for all.
    components_.reserve(3);
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The object's own flag is kept even when no world is running; activeInHierarchy_ is not
    // touched here.
    if (World* world = World::CurrentOrNull(); world && alive()) world->RefreshActivation(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(alive(), "AddComponent on a destroyed GameObject; check its Handle first");
    Component& added = *component;
    // Both back pointers are set before the world hears of the component, so it never sees one
    // without its object.
    added.gameObject_ = this;
    added.transform_ = transform_;
    components_.push_back(std::move(component));
    World::Current().OnComponentAttached(added);
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> list;
    list.reserve(components_.size());
    // Unlike GetComponent, this does not leave out components that are no longer alive.
    for (const auto& c : components_) list.push_back(c.get());
    return list;
}

void Destroy(GameObject* object) {
    // Null and dead objects are turned away before World::Current() is asked for.
    if (object && object->alive()) World::Current().RequestDestroy(*object);
}

void Destroy(Component* component) {
    if (component && component->alive()) World::Current().RequestDestroy(*component);
}

void DestroyImmediate(GameObject* object) {
    if (object && object->alive()) World::Current().DestroyNow(*object);
}

void DestroyImmediate(Component* component) {
    if (component && component->alive()) World::Current().DestroyNow(*component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->alive()) return;
    Transform* root = object->transform()->root();
    if (root != object->transform()) {
        Log::Warning("DontDestroyOnLoad on '" + object->name() + "', which is not a root: its root '" +
                     root->gameObject()->name() + "' is kept instead");
    }
    // The flag goes on the root: called for a child 'Wheel' under the root 'Car', this logs the
    // warning and marks 'Car'.
    root->gameObject()->dontDestroyOnLoad_ = true;
}

}  // namespace engine
