/*
 * Stores a function or a bound member function in a fixed buffer, without heap allocation. The
 * constructor copies the pointer's bytes into the buffer and picks a matching static invoker,
 * which later reads them back with the same type. Since the invoker, object and bytes are plain
 * values, delegates can also be compared. The object is not owned and must outlive any call.
 */
#pragma once

#include <cstring>
#include <type_traits>

namespace engine {

template <class Signature>
class Delegate;

// A comparable callable: a free function, or an object with one of its member
// functions. Two delegates are equal when they name the same function on the same
// object, which is what lets an event remove "that handler" again.
template <class... Args>
class Delegate<void(Args...)> {
public:
    Delegate() = default;
    Delegate(void (*function)(Args...)) : invoker_(&InvokeFree) { Store(function); }
    template <class T>
    Delegate(T* object, void (T::*method)(Args...)) : invoker_(&InvokeMember<T, decltype(method)>), object_(object) {
        Store(method);
    }
    template <class T>
    Delegate(const T* object, void (T::*method)(Args...) const)
        : invoker_(&InvokeConstMember<T, decltype(method)>), object_(const_cast<T*>(object)) {
        Store(method);
    }

    // An empty delegate has no invoker to call, so test it with operator bool first.
    void operator()(Args... args) const { invoker_(*this, args...); }
    explicit operator bool() const { return invoker_ != nullptr; }
    bool operator==(const Delegate& other) const {
        // The invoker is compared too, because it carries the pointer's type: equal bytes alone
        // could belong to different kinds of function.
        return invoker_ == other.invoker_ && object_ == other.object_ &&
               std::memcmp(target_, other.target_, sizeof(target_)) == 0;
    }
    const void* object() const { return object_; }

private:
    using Invoker = void (*)(const Delegate&, Args...);
    // Room for a two-word member function pointer, 16 bytes on a 64-bit platform; Store refuses a
    // larger one at compile time.
    static constexpr size_t kTargetSize = 2 * sizeof(void*);

    template <class Target>
    void Store(Target target) {
        static_assert(sizeof(Target) <= kTargetSize, "member function pointer larger than expected");
        std::memcpy(target_, &target, sizeof(Target));
    }
    template <class Target>
    Target Load() const {
        Target target;
        std::memcpy(&target, target_, sizeof(Target));
        return target;
    }

    static void InvokeFree(const Delegate& d, Args... args) { d.Load<void (*)(Args...)>()(args...); }
    template <class T, class Method>
    static void InvokeMember(const Delegate& d, Args... args) {
        (static_cast<T*>(d.object_)->*d.Load<Method>())(args...);
    }
    template <class T, class Method>
    static void InvokeConstMember(const Delegate& d, Args... args) {
        (static_cast<const T*>(d.object_)->*d.Load<Method>())(args...);
    }

    Invoker invoker_ = nullptr;
    void* object_ = nullptr;
    // Zeroed because a free function pointer fills only part of the buffer and operator== compares
    // all of it.
    alignas(void*) unsigned char target_[kTargetSize] = {};
};

}  // namespace engine
