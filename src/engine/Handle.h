#pragma once

#include <memory>
#include <type_traits>

#include "engine/Object.h"

namespace engine {

// A weak reference to a GameObject or component: reads as none (nullptr, false)
// once its target is destroyed, and never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : target_(target), life_(target ? target->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    void Reset() { *this = Handle(); }
    // Comparisons go through the live target: handles to destroyed objects equal nullptr.

private:
    T* target_ = nullptr;
    std::shared_ptr<const Object::Life> life_;
};

}  // namespace engine
