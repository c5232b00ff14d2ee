/*
 * Hands out a registration token and passes messages to registered listeners through the
 * main-thread queue. All calls share one state behind a plain mutex. Listeners are copied out
 * under the lock and called after it is released, so a listener may add or remove listeners
 * without a deadlock.
 */
#include "sdk/Messaging.h"

#include <mutex>
#include <random>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "sdk/EventLog.h"

namespace sdk {

namespace {

struct MessagingState {
    std::mutex mutex;
    // Both kinds of listener draw from this counter, so an id belongs to one listener and
    // RemoveListener needs no kind.
    int nextId = 1;
    std::map<int, Messaging::TokenListener> tokenListeners;
    std::map<int, Messaging::MessageListener> messageListeners;
    std::string token;
};

MessagingState& State() {
    static MessagingState state;
    return state;
}

std::string NewToken() {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string token;
    // The remainder picks one of 16 digits: 27 % 16 = 11 gives 'b'.
    for (int i = 0; i < 32; ++i) token += digits[device() % 16];
    return token;
}

}  // namespace

std::string Messaging::Token() {
    std::lock_guard lock(State().mutex);
    // Made on first request and then kept in memory, so later callers in this process get the same
    // token.
    if (State().token.empty()) State().token = NewToken();
    return State().token;
}

int Messaging::AddTokenReceivedListener(TokenListener listener) {
    // Fetched before the lock below, because Token() takes the same non-recursive mutex.
    const std::string token = Token();
    int id;
    {
        std::lock_guard lock(State().mutex);
        id = State().nextId++;
        State().tokenListeners[id] = listener;
    }
    EventLog::Shared().Write("messaging", "AddTokenReceivedListener");
    engine::MainThreadQueue::Instance().Enqueue([id, token] {
        TokenListener current;
        {
            std::lock_guard lock(State().mutex);
            // Looked up again by id when the queue runs, so a listener removed in the meantime is
            // not called.
            auto it = State().tokenListeners.find(id);
            if (it == State().tokenListeners.end()) return;
            current = it->second;
        }
        if (current) current(token);
    });
    return id;
}

int Messaging::AddMessageReceivedListener(MessageListener listener) {
    std::lock_guard lock(State().mutex);
    const int id = State().nextId++;
    State().messageListeners[id] = std::move(listener);
    return id;
}

void Messaging::RemoveListener(int id) {
    std::lock_guard lock(State().mutex);
    State().tokenListeners.erase(id);
    State().messageListeners.erase(id);
}

void Messaging::RemoveAllListeners() {
    std::lock_guard lock(State().mutex);
    State().tokenListeners.clear();
    State().messageListeners.clear();
}

void Messaging::Deliver(MessagingMessage message) {
    EventLog::Shared().Write("messaging", "MessageReceived", {{"from", message.from}});
    engine::MainThreadQueue::Instance().Enqueue([message = std::move(message)] {
        std::vector<MessageListener> listeners;
        {
            std::lock_guard lock(State().mutex);
            // The list is taken when the queue runs, not when Deliver is called: a listener added
            // in between gets the message. One removed by an earlier listener during this round
            // still gets it.
            for (const auto& entry : State().messageListeners) listeners.push_back(entry.second);
        }
        for (const auto& listener : listeners) {
            if (listener) listener(message);
        }
    });
}

}  // namespace sdk
