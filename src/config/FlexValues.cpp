/*
 * Reads tunable values by walking a list of containers and letting later answers replace earlier
 * ones. The typed getters share one walk and differ in what they accept: numbers and flags take
 * every answer, while texts skip empty ones. Objects have a walk of their own, with no default to
 * pass along. Setup and MapKeyToType both tell containers about mapped types, so they may be
 * called in either order. A container that throws while answering is logged and passed over.
 */
#include "config/FlexValues.h"

#include <exception>

#include "config/ValuesContainerDefault.h"
#include "engine/Log.h"

namespace Zentro {

namespace {

struct FlexValuesState {
    engine::AtomicEvent<void()> onUpdated;
    FlexValues::Containers containers;
    // Kept apart from the containers so that Setup can repeat the mappings to a new list. The
    // transparent comparison allows lookups by string view without building a string.
    std::map<std::string, FlexObjectType, std::less<>> mappedTypes;
};

FlexValuesState& State() {
    static FlexValuesState state;
    return state;
}

void LogContainerFailure(std::string_view key, const char* what) {
    engine::Log::Exception("FlexValues: a container failed to answer \"" + std::string(key) + "\": " + what);
}

// Clears the container's force flag however its answer ends.
struct ForcedDefaults {
    explicit ForcedDefaults(ValuesContainerDefault& container) : container(container) {
        container.SetForceDefaultMode(true);
    }
    // The destructor also runs when the container throws, so a failed forced read does not leave
    // later normal reads in forced mode.
    ~ForcedDefaults() { container.SetForceDefaultMode(false); }
    ValuesContainerDefault& container;
};

// The walk shared by the typed getters: `ask(container, running)` answers, `accept`
// says whether an answer replaces the running value.
template <class T, class Ask, class Accept>
T Read(std::string_view key, T running, bool forceDefault, Ask ask, Accept accept) {
    for (const auto& container : State().containers) {
        try {
            if (forceDefault) {
                // The return below ends the walk, so with the list [defaults, remote] the remote
                // container is not asked. In a list without a built-in container, a forced read
                // goes on like a normal one.
                if (auto* defaults = dynamic_cast<ValuesContainerDefault*>(container.get())) {
                    ForcedDefaults forced(*defaults);
                    T answer = ask(*defaults, running);
                    return accept(answer) ? answer : running;
                }
            }
            T answer = ask(*container, running);
            // The running value changes only after the container has answered. If the default is
            // 5, the first container answers 10 and the second throws, the result is 10.
            if (accept(answer)) running = std::move(answer);
        } catch (const std::exception& error) {
            LogContainerFailure(key, error.what());
        } catch (...) {
            LogContainerFailure(key, "unknown error");
        }
    }
    return running;
}

// For numbers and flags, 0 and false are real answers, so nothing is filtered out.
constexpr auto ALWAYS = [](const auto&) { return true; };

}  // namespace

engine::AtomicEvent<void()>& FlexValues::onUpdated() { return State().onUpdated; }

const FlexValues::Containers& FlexValues::containers() { return State().containers; }

const std::map<std::string, FlexObjectType, std::less<>>& FlexValues::mappedTypes() { return State().mappedTypes; }

void FlexValues::Setup(Containers valuesContainers) {
    // One delegate serves for both removing and adding; the removal depends on it being equal to
    // the one added by an earlier Setup.
    const engine::Delegate<void()> forceUpdate(&FlexValues::ForceUpdate);
    for (const auto& container : State().containers) {
        // Containers are shared and may live on elsewhere. Without this, a dropped one would still
        // raise our event, and one that is in both lists would be hooked up twice.
        if (container) container->onUpdated().Remove(forceUpdate);
    }
    State().containers.clear();
    for (auto& container : valuesContainers) {
        if (!container) {
            engine::Log::Error("FlexValues.Setup: a missing container is left out");
            continue;
        }
        container->onUpdated().Add(forceUpdate);
        // Types mapped before this container arrived are repeated to it here; MapKeyToType itself
        // reaches only the containers already in the list.
        for (const auto& [key, type] : State().mappedTypes) container->MapKeyToType(type, key);
        // Must be the last step, because the loop's pointer is empty once it has been moved.
        State().containers.push_back(std::move(container));
    }
}

int64_t FlexValues::GetLong(std::string_view key, int64_t defaultValue, bool forceDefault) {
    return Read<int64_t>(key, defaultValue, forceDefault,
                         [key](IValuesContainer& c, int64_t running) { return c.GetLong(key, running); }, ALWAYS);
}

double FlexValues::GetDouble(std::string_view key, double defaultValue, bool forceDefault) {
    return Read<double>(key, defaultValue, forceDefault,
                        [key](IValuesContainer& c, double running) { return c.GetDouble(key, running); }, ALWAYS);
}

bool FlexValues::GetBool(std::string_view key, bool defaultValue, bool forceDefault) {
    return Read<bool>(key, defaultValue, forceDefault,
                      [key](IValuesContainer& c, bool running) { return c.GetBool(key, running); }, ALWAYS);
}

std::string FlexValues::GetString(std::string_view key, std::string_view defaultValue, bool forceDefault) {
    // The result is empty only if the default is empty and no container gives a text, so an empty
    // default lets the caller recognise a missing value.
    return Read<std::string>(
        key, std::string(defaultValue), forceDefault,
        [key](IValuesContainer& c, const std::string& running) { return c.GetString(key, running); },
        [](const std::string& answer) { return !answer.empty(); });
}

std::any FlexValues::GetObjectOfType(std::string_view key, JsonUtil::SerializerMode mode, const FlexObjectType& type) {
    // Starts empty, and a container without an object leaves the earlier one in place. GetObject
    // turns an empty result, or one of another type, into none.
    std::any result;
    for (const auto& container : State().containers) {
        try {
            std::any answer = container->GetObjectOfType(key, mode, type);
            if (answer.has_value()) result = std::move(answer);
        } catch (const std::exception& error) {
            LogContainerFailure(key, error.what());
        } catch (...) {
            LogContainerFailure(key, "unknown error");
        }
    }
    return result;
}

void FlexValues::MapKeyToType(const FlexObjectType& type, std::string_view key) {
    // Mapping a key again replaces its earlier type, both here and in what later containers are
    // told.
    State().mappedTypes.insert_or_assign(std::string(key), type);
    for (const auto& container : State().containers) container->MapKeyToType(type, key);
}

// Besides direct calls, this is the function that Setup attaches to each container's update event.
void FlexValues::ForceUpdate() { State().onUpdated.Invoke(); }

void FlexValues::UnsubscribeAll() { State().onUpdated.Clear(); }

void FlexValues::ResetAll() {
    // An empty list makes Setup detach from the old containers first, so none of them can raise
    // the event after the reset.
    Setup({});
    State().mappedTypes.clear();
    State().onUpdated.Clear();
}

}  // namespace Zentro
