#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Connection.h"
#include "engine/Delegate.h"
#include "engine/Log.h"

namespace engine {

namespace detail {

void LogSubscriberException(const std::exception_ptr& error);

template <class... Args>
struct EventSlot : SlotState {
    uint64_t id = 0;
    const void* key = nullptr;
    Delegate<void(Args...)> delegate;
    std::function<void(Args...)> function;

    void Call(Args&... args) const {
        if (delegate) {
            delegate(args...);
        } else {
            function(args...);
        }
    }
};

// The subscriber list as an immutable snapshot: changes build a new list, so an
// invocation keeps walking the one it started with. A slot removed meanwhile is
// skipped, so no handler runs after it was unsubscribed (its owner may be gone).
template <bool Atomic, class... Args>
class EventCore final : public ConnectionTarget {
public:
    using Slot = EventSlot<Args...>;
    using List = std::vector<std::shared_ptr<Slot>>;
    using ListPtr = std::shared_ptr<const List>;

    ListPtr Snapshot() const {
        if constexpr (Atomic) {
            return list_.load();
        } else {
            return list_;
        }
    }

    template <class Change>
    void Update(Change change) {
        if constexpr (Atomic) {
            ListPtr old = list_.load();
            for (;;) {
                auto next = std::make_shared<List>(old ? *old : List{});
                change(*next);
                if (list_.compare_exchange_weak(old, ListPtr(std::move(next)))) return;
            }
        } else {
            auto next = std::make_shared<List>(list_ ? *list_ : List{});
            change(*next);
            list_ = std::move(next);
        }
    }

    std::shared_ptr<Slot> Add(std::shared_ptr<Slot> slot) {
        slot->id = nextId_.fetch_add(1) + 1;
        Update([&](List& list) { list.push_back(slot); });
        return slot;
    }

    template <class Match>
    bool RemoveFirst(Match match) {
        bool removed = false;
        Update([&](List& list) {
            removed = false;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (match(**it)) {
                    (*it)->connected = false;
                    list.erase(it);
                    removed = true;
                    return;
                }
            }
        });
        return removed;
    }

    void Disconnect(uint64_t slotId) override {
        RemoveFirst([slotId](const Slot& s) { return s.id == slotId; });
    }

    void Clear() {
        Update([](List& list) {
            for (auto& slot : list) slot->connected = false;
            list.clear();
        });
    }

private:
    std::conditional_t<Atomic, std::atomic<ListPtr>, ListPtr> list_;
    std::atomic<uint64_t> nextId_{0};
};

template <bool Atomic, class... Args>
class BasicEvent {
    using Core = EventCore<Atomic, Args...>;
    using Slot = typename Core::Slot;

public:
    using Handler = Delegate<void(Args...)>;

    BasicEvent() : core_(std::make_shared<Core>()) {}
    BasicEvent(const BasicEvent&) = delete;
    BasicEvent& operator=(const BasicEvent&) = delete;
    ~BasicEvent() { core_->Clear(); }

    // By identity: adding the same handler twice makes it run twice.
    Connection Add(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->delegate = handler;
        return Make(core_->Add(std::move(slot)));
    }
    template <class T, class Method>
        requires std::is_member_function_pointer_v<Method>
    Connection Add(T* object, Method method) {
        return Add(Handler(object, method));
    }
    // Removes the earliest registration of that handler; false if there was none.
    bool Remove(const Handler& handler) {
        return core_->RemoveFirst([&](const Slot& s) { return s.delegate && s.delegate == handler; });
    }
    template <class T, class Method>
        requires std::is_member_function_pointer_v<Method>
    bool Remove(T* object, Method method) {
        return Remove(Handler(object, method));
    }

    // A lambda under a key chosen by the caller (often its owner's address).
    Connection Add(const void* key, std::function<void(Args...)> function) {
        auto slot = std::make_shared<Slot>();
        slot->key = key;
        slot->function = std::move(function);
        return Make(core_->Add(std::move(slot)));
    }
    bool Remove(const void* key) {
        return core_->RemoveFirst([&](const Slot& s) { return !s.delegate && s.key == key; });
    }

    // A lambda that only its Connection can remove.
    [[nodiscard]] Connection Connect(std::function<void(Args...)> function) { return Add(nullptr, std::move(function)); }

    Connection operator+=(Handler handler) { return Add(handler); }
    bool operator-=(const Handler& handler) { return Remove(handler); }

    // Calls every subscriber; one that throws is logged and the rest still run.
    void Invoke(Args... args) const {
        auto list = core_->Snapshot();
        if (!list) return;
        for (const auto& slot : *list) {
            if (!slot->connected.load()) continue;
            try {
                slot->Call(args...);
            } catch (...) {
                LogSubscriberException(std::current_exception());
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() { core_->Clear(); }
    size_t size() const {
        auto list = core_->Snapshot();
        return list ? list->size() : 0;
    }
    bool empty() const { return size() == 0; }

private:
    Connection Make(const std::shared_ptr<Slot>& slot) {
        return Connection(std::weak_ptr<ConnectionTarget>(core_), std::weak_ptr<SlotState>(slot), slot->id);
    }

    std::shared_ptr<Core> core_;
};

}  // namespace detail

template <class Signature>
class Event;
template <class Signature>
class AtomicEvent;

// A multicast event for the main thread.
template <class... Args>
class Event<void(Args...)> : public detail::BasicEvent<false, Args...> {};

// The same surface; any thread may subscribe, unsubscribe or invoke without a lock:
// the list is an atomically swapped immutable snapshot.
template <class... Args>
class AtomicEvent<void(Args...)> : public detail::BasicEvent<true, Args...> {};

}  // namespace engine
