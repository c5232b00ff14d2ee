#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;
class World;

// Base of every behaviour attached to a GameObject. The engine calls the hooks;
// a hook that throws is logged and the frame goes on.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }
    const std::string& name() const;

    bool CompareTag(std::string_view tag) const;
    // Shortcuts to the same lookups on gameObject() (defined in GameObject.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines owned by this component stop when its object is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

protected:
    Component() = default;

    // For components that override none of FixedUpdate, Update and LateUpdate: the
    // frame passes then skip them, which matters for the thousands of mesh pieces.
    // Call it in the constructor, before the component is attached.
    void SkipFramePasses() { framePasses_ = false; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The per-frame hooks do nothing here. Reached through a frame pass, they tell the
    // world that this component has nothing to run in it, and the pass stops visiting
    // it; an override therefore never calls them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineRunner;
    friend class Transform;
    friend class World;

    // The flags come first, beside Object's own alive flag: activating a pooled visual
    // reads them on thousands of components, each then costing one cache line.
    bool enabled_ = true;
    bool awoken_ = false;
    bool wakePending_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool updates_ = true;       // false for the transform, which has no behaviour
    bool framePasses_ = true;   // false when no per-frame hook is overridden
    bool startParked_ = false;  // waits outside the start queue until active and enabled
    uint8_t framePassMask_ = 0b111;  // the passes whose hook the type overrides, bit per pass
    // Raised when a routine starts with this owner and lowered once they are all stopped:
    // deactivating a pooled visual stops the routines of every piece, and almost none has any.
    mutable bool mayOwnRoutines_ = false;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;
    size_t slot_ = 0;  // index in the world's update list
    // Index in each of the world's frame-pass lists (fixed, update, late).
    std::array<uint32_t, 3> passSlots_{};
};

}  // namespace engine
