#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a routine may wait for. Each is resumed at its own point of the frame:
// NextFixedStep after FixedUpdate; NextFrame, Seconds, RealSeconds, WaitUntil and
// WaitWhile after Update; EndOfFrame at the end of the frame.
struct NextFrame {};
struct EndOfFrame {};
struct NextFixedStep {};
// Scaled time: stands still while timeScale is 0.
struct Seconds {
    double seconds;
};
// The engine clock, whatever timeScale says.
struct RealSeconds {
    double seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

enum class RoutineWait { None, NextFrame, EndOfFrame, FixedStep, ScaledTime, RealTime, Until, While, Child };

// The return type of a routine (a C++20 coroutine). A Routine does nothing until it
// is started (Component::StartRoutine, Routines::Start) or awaited by another routine,
// which then runs it to completion before going on. A lambda coroutine keeps its
// captures in the lambda object, not in the frame: pass state as parameters unless the
// lambda outlives the routine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        int64_t frame = 0;
        int64_t fixedStep = 0;
        double until = 0.0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr exception;

        ~promise_type() {
            if (child) child.destroy();
        }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(NextFixedStep);
        std::suspend_always await_transform(Seconds wait);
        std::suspend_always await_transform(RealSeconds wait);
        std::suspend_always await_transform(WaitUntil wait);
        std::suspend_always await_transform(WaitWhile wait);
        std::suspend_always await_transform(Routine&& nested);
        std::suspend_always await_transform(Routine& nested) { return await_transform(std::move(nested)); }

    private:
        void Await(RoutineWait kind);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

}  // namespace engine
