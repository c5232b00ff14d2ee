#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Action.h"

namespace Zentro {

// The signal bus. A signal is a text: a name, optionally followed by "?" and
// "&"-joined key=value parameters ("SET_PROFILE?profile=default"). Handlers are
// registered under the name and receive the whole text; they parse parameters
// themselves.
//
// Any thread may use the bus. Registration and lookup happen under the bus lock;
// handlers run on the sender's thread outside it, so a handler may subscribe,
// unsubscribe or send while being called. A handler added during a send is first
// called by the next send.
class Dispatcher {
public:
    using Handler = Action<const std::string&>;

    Dispatcher() = delete;

    // Registers `action` under the name of `signal` (its parameters are ignored).
    // The same action registered twice runs twice. An empty name or a missing action
    // does nothing.
    static void Subscribe(std::string_view signal, const Handler& action);
    // Removes the first registration of `action` under the name of `signal`.
    static void Unsubscribe(std::string_view signal, const Handler& action);
    // Calls every handler of the signal's name, in registration order, with the whole
    // text. A handler that throws is logged; the others still run.
    static void SendSignal(const std::string& signal);

    // The name of a signal text: its first non-empty part between "?"s; empty when
    // there is none.
    static std::string_view SignalName(std::string_view signal);
    // The key=value pairs after the name, for receivers: "&" separates pairs, the
    // first "=" splits one; a pair without "=" has an empty value, a later duplicate
    // key wins, empty pairs and empty keys are skipped. Values are not decoded.
    static std::map<std::string, std::string, std::less<>> SignalParameters(std::string_view signal);

private:
    using Database = std::map<std::string, std::vector<Handler>, std::less<>>;

    // Reached through functions so that services subscribing from their own static
    // initialisation never meet an unconstructed map.
    static std::mutex& lockObcject();
    static Database& database();

    static std::vector<Handler> HandlersOf(std::string_view name);
    static void Call(const Handler& handler, const std::string& signal);
};

}  // namespace Zentro
