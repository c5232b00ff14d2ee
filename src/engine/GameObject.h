#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

// A node of the scene: a name, a tag, an active flag, a Transform and components.
// The engine owns every GameObject; code keeps Handles to them, never owning pointers.
class GameObject;
void DontDestroyOnLoad(GameObject* object);

class GameObject final : public Object {
    struct Key {};

public:
    // Creates a root object (or a child of parent) in the running engine.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // An active object with that name or tag (any one, if several), or nullptr. They
    // walk every object: for set-up code, not for every frame.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    GameObject(Key, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    // A component type that overrides none of Start, the frame hooks and the
    // application hooks may say so with `static constexpr bool kLifeHooksOnly = true;`.
    // It then takes no place in the world's start queue and behaviour list, as the
    // transform takes none: brick visuals bring their mesh pieces by the thousand.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = component.get();
        if constexpr (LifeHooksOnly<T>()) {
            raw->updates_ = false;
            raw->framePasses_ = false;
        }
        raw->framePassMask_ = FramePassesOf<T>();
        Attach(std::move(component));
        return raw;
    }

    // Room for `more` components beyond those it has: the list grows once for a known
    // count instead of doubling on the way.
    void ReserveComponents(size_t more) { components_.reserve(components_.size() + more); }

    template <class T>
    T* GetComponent() const {
        for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i) {
            const auto& c = components_[i];
            if (auto* found = CastComponent<T>(c.get()); found && c->alive()) return found;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (int i = 0; i < transform_->childCount(); ++i) {
            if (T* found = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = transform_; t; t = t->parent()) {
            GameObject* object = t->gameObject();
            if (!includeInactive && !object->activeInHierarchy_) continue;
            if (T* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // Every component, the transform first, in the order they were added.
    std::vector<Component*> components() const;

private:
    friend class World;
    friend void DontDestroyOnLoad(GameObject* object);

    void Attach(std::unique_ptr<Component> component);

    // The frame passes whose hook T overrides (bit 0 fixed, 1 update, 2 late). The
    // other passes never see it: most components override one hook at most, and a pass
    // member that is never started (a pooled visual of another theme) would otherwise
    // sit in every pass for good. A hook T hides from us counts as overridden.
    template <class T>
    static constexpr uint8_t FramePassesOf() {
        using Hook = void (Component::*)();
        uint8_t mask = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Hook>; }) mask |= 1u;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Hook>; }) mask |= 2u;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Hook>; }) mask |= 4u;
        return mask;
    }

    template <class T>
    static constexpr bool LifeHooksOnly() {
        if constexpr (requires { T::kLifeHooksOnly; }) {
            using Hook = void (Component::*)();
            static_assert(std::is_same_v<decltype(&T::Start), Hook> && std::is_same_v<decltype(&T::Update), Hook> &&
                              std::is_same_v<decltype(&T::FixedUpdate), Hook> &&
                              std::is_same_v<decltype(&T::LateUpdate), Hook> &&
                              std::is_same_v<decltype(&T::OnApplicationQuit), Hook> &&
                              std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)> &&
                              std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>,
                          "a component with kLifeHooksOnly must leave Start, the frame hooks and the application "
                          "hooks to Component: the world would never call its own");
            return T::kLifeHooksOnly;
        } else {
            return false;
        }
    }

    // The transform always comes first; lookups of other types start after it.
    template <class T>
    static constexpr size_t FirstCandidate() {
        return std::is_base_of_v<T, Transform> ? 0 : 1;
    }

    // Lookups run over thousands of objects per frame; a final type needs only
    // an exact type comparison, far cheaper than a dynamic_cast.
    template <class T>
    static T* CastComponent(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            const std::type_info& type = typeid(*c);
            if (type == typeid(T)) return static_cast<T*>(c);
            return IsKindOf<T>(c, type) ? static_cast<T*>(c) : nullptr;
        } else {
            return IsKindOf<T>(c, typeid(*c)) ? dynamic_cast<T*>(c) : nullptr;
        }
    }

    // Whether a component of this dynamic type is a T. A component has exactly one
    // Component base, so the answer depends on its type alone and is kept per type:
    // a failed dynamic_cast walks the whole class hierarchy, and most lookups fail on
    // the first components they meet. Addresses of type_info objects only ever give
    // false misses (asked again), never a wrong answer.
    template <class T>
    static bool IsKindOf(Component* c, const std::type_info& type) {
        struct Known {
            const std::type_info* type;
            bool isKind;
        };
        static constexpr size_t kKept = 16;
        thread_local Known known[kKept];
        thread_local size_t count = 0;
        for (size_t i = 0; i < count; ++i) {
            if (known[i].type == &type) return known[i].isKind;
        }
        const bool isKind = dynamic_cast<T*>(c) != nullptr;
        if (count < kKept) known[count++] = {&type, isKind};
        return isKind;
    }

    template <class T>
    void AppendComponents(std::vector<T*>& found) const {
        for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i) {
            const auto& c = components_[i];
            if (auto* match = CastComponent<T>(c.get()); match && c->alive()) found.push_back(match);
        }
    }

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendComponents(found);
        for (int i = 0; i < transform_->childCount(); ++i) {
            transform_->GetChild(i)->gameObject()->CollectInChildren(found, includeInactive);
        }
    }

    // What an activation walk reads comes first, beside Object's alive flag, so that
    // visiting an object costs one cache line, not three.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroyRequested_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    size_t worldIndex_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

// Destruction takes effect at the end of the frame; then OnDestroy runs. Children go
// with their parent. Destroying a destroyed or null object does nothing.
void Destroy(GameObject* object);
void Destroy(Component* component);
// At once, for teardown and tools; the memory itself is released at the end of the frame.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// The object's whole tree survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
