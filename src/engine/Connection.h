/*
 * Provides handles for ending event subscriptions. A Connection holds only weak references, so it
 * keeps neither the event nor the slot alive, and it asks the event to drop the slot by id.
 * ScopedConnection wraps one, disconnects it on destruction or replacement, and can be moved but
 * not copied, so a subscription has one scoped owner.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {

struct SlotState {
    std::atomic<bool> connected{true};
};

struct ConnectionTarget {
    virtual ~ConnectionTarget() = default;
    virtual void Disconnect(uint64_t slotId) = 0;
};

}  // namespace detail

// One subscription to an event. Copies refer to the same subscription; disconnecting
// after the event is gone does nothing.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::ConnectionTarget> target, std::weak_ptr<detail::SlotState> slot, uint64_t id)
        : target_(std::move(target)), slot_(std::move(slot)), id_(id) {}

    void Disconnect() {
        // The lock keeps the target alive during the call; if the event is already gone, nothing
        // is called.
        if (auto target = target_.lock()) target->Disconnect(id_);
        target_.reset();
        slot_.reset();
    }
    bool connected() const {
        auto slot = slot_.lock();
        // Needs all three: a slot that still exists, its flag still set, and a living event.
        return slot && slot->connected.load() && !target_.expired();
    }

private:
    std::weak_ptr<detail::ConnectionTarget> target_;
    std::weak_ptr<detail::SlotState> slot_;
    uint64_t id_ = 0;
};

// A subscription that ends with its owner: hold it as a member next to the handler.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection) : connection_(std::move(connection)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        // Without this test, assigning an object to itself would end its own subscription.
        if (this != &other) {
            connection_.Disconnect();
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    ScopedConnection& operator=(Connection connection) {
        connection_.Disconnect();
        connection_ = std::move(connection);
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection_.Disconnect(); }

    void Disconnect() { connection_.Disconnect(); }
    bool connected() const { return connection_.connected(); }
    // Hands the subscription to the caller still connected; this object is left empty, so its
    // destructor no longer ends it.
    Connection Release() { return std::exchange(connection_, {}); }

private:
    Connection connection_;
};

}  // namespace engine
