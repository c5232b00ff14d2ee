/*
 * Delivers text signals to handlers kept in one process-wide map from signal name to handler list.
 * Subscribing, unsubscribing and sending all reduce the text to its name with the same function,
 * so they meet at the same entry. A send copies that entry's list under the lock and then calls
 * the copies one by one with the lock released.
 */
#include "frame/Dispatcher.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"

namespace Zentro {

// This mutex is not recursive, so code holding it must not call Subscribe, Unsubscribe or
// HandlersOf.
std::mutex& Dispatcher::lockObcject() {
    static std::mutex lock;
    return lock;
}

Dispatcher::Database& Dispatcher::database() {
    static Database handlers;
    return handlers;
}

std::string_view Dispatcher::SignalName(std::string_view signal) {
    size_t start = 0;
    while (start < signal.size()) {
        size_t end = signal.find('?', start);
        if (end == std::string_view::npos) end = signal.size();
        if (end > start) return signal.substr(start, end - start);
        start = end + 1;
    }
    return {};
}

std::map<std::string, std::string, std::less<>> Dispatcher::SignalParameters(std::string_view signal) {
    std::map<std::string, std::string, std::less<>> parameters;
    std::string_view name = SignalName(signal);
    if (name.empty()) return parameters;
    // The name points into the signal, so the pointer difference is its offset; the extra 1 steps
    // over the "?". In "A?x=1&y" parsing starts at 2 and yields x = "1" and y = "". Without a "?"
    // the start lies past the end and the loop does not run.
    size_t start = static_cast<size_t>(name.data() - signal.data()) + name.size() + 1;
    while (start < signal.size()) {
        size_t end = signal.find('&', start);
        if (end == std::string_view::npos) end = signal.size();
        std::string_view pair = signal.substr(start, end - start);
        size_t equals = pair.find('=');
        std::string_view key = pair.substr(0, equals);
        if (!key.empty()) {
            parameters.insert_or_assign(std::string(key),
                                        std::string(equals == std::string_view::npos ? "" : pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return parameters;
}

void Dispatcher::Subscribe(std::string_view signal, const Handler& action) {
    std::string_view name = SignalName(signal);
    if (name.empty() || !action) return;
    std::lock_guard lock(lockObcject());
    auto entry = database().find(name);
    // The map is searched by view, so a string for the key is built only when a name gets its
    // first handler.
    if (entry == database().end()) entry = database().emplace(std::string(name), std::vector<Handler>{}).first;
    entry->second.push_back(action);
}

void Dispatcher::Unsubscribe(std::string_view signal, const Handler& action) {
    std::string_view name = SignalName(signal);
    if (name.empty()) return;
    std::lock_guard lock(lockObcject());
    auto entry = database().find(name);
    if (entry == database().end()) return;
    auto& handlers = entry->second;
    auto first = std::find(handlers.begin(), handlers.end(), action);
    if (first != handlers.end()) handlers.erase(first);
    // A name without handlers leaves the map; the handlers reference is dead after this.
    if (handlers.empty()) database().erase(entry);
}

void Dispatcher::SendSignal(const std::string& signal) {
    std::string_view name = SignalName(signal);
    if (name.empty()) return;
    // The loop walks a copy, so a handler unsubscribed by an earlier one is still called in this
    // send.
    for (const Handler& handler : HandlersOf(name)) Call(handler, signal);
}

std::vector<Dispatcher::Handler> Dispatcher::HandlersOf(std::string_view name) {
    std::lock_guard lock(lockObcject());
    auto entry = database().find(name);
    if (entry == database().end()) return {};
    return entry->second;
}

void Dispatcher::Call(const Handler& handler, const std::string& signal) {
    // A receiver that cannot parse its parameters must not cost the other receivers
    // their signal.
    try {
        handler(signal);
    } catch (const std::exception& e) {
        engine::Log::Exception("Dispatcher: a handler of \"" + signal + "\" threw: " + e.what());
    } catch (...) {
        engine::Log::Exception("Dispatcher: a handler of \"" + signal + "\" threw a non-standard exception");
    }
}

}  // namespace Zentro
