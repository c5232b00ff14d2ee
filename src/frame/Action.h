#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/Assert.h"

namespace Zentro {

// A callable with an identity, so it can be registered, found and removed again:
// listener lists and the signal bus remove "the first registration of this action".
//
// Identity rules:
// - made from a callable object (a lambda, a std::function): every Action built from
//   it is distinct; copies of that Action share its identity;
// - made from a free function: equal to every Action of the same function;
// - made from an object and a member function: equal to every Action of the same
//   object and member. The Action does not keep the object alive; its owner
//   unregisters it before the object goes away.
// An empty Action is "missing": lists skip it.
template <class... Args>
class Action {
public:
    using Function = void (*)(Args...);

    Action() = default;

    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Action> &&
                 !std::is_pointer_v<std::decay_t<F>>)
    Action(F&& callable) {
        // An empty std::function stays a missing Action rather than one that throws.
        if constexpr (std::is_constructible_v<bool, const std::decay_t<F>&>) {
            if (!static_cast<bool>(callable)) return;
        }
        call_ = std::make_shared<const std::function<void(Args...)>>(std::forward<F>(callable));
        target_ = call_.get();
    }

    Action(Function function) {
        if (function == nullptr) return;
        call_ = std::make_shared<const std::function<void(Args...)>>(function);
        StoreMethod(function);
    }

    template <class T>
    Action(T* object, void (T::*method)(Args...)) {
        if (object == nullptr || method == nullptr) return;
        call_ = std::make_shared<const std::function<void(Args...)>>(
            [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
        target_ = object;
        StoreMethod(method);
    }

    template <class T>
    Action(const T* object, void (T::*method)(Args...) const) {
        if (object == nullptr || method == nullptr) return;
        call_ = std::make_shared<const std::function<void(Args...)>>(
            [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
        target_ = object;
        StoreMethod(method);
    }

    void operator()(Args... args) const {
        ENGINE_ASSERT(call_ != nullptr, "a missing Action was called; test it with operator bool first");
        (*call_)(std::forward<Args>(args)...);
    }

    explicit operator bool() const { return call_ != nullptr; }

    friend bool operator==(const Action& a, const Action& b) {
        return a.target_ == b.target_ && a.method_ == b.method_ && (a.call_ == nullptr) == (b.call_ == nullptr);
    }

private:
    // Member pointers are two words under the Itanium ABI; a free function is one.
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    template <class M>
    void StoreMethod(M method) {
        static_assert(sizeof(M) <= sizeof(MethodBytes), "a member pointer larger than two words");
        std::memcpy(method_.data(), &method, sizeof(M));
    }

    std::shared_ptr<const std::function<void(Args...)>> call_;
    const void* target_ = nullptr;
    MethodBytes method_{};
};

}  // namespace Zentro
