/*
 * Answers flex values from Firebase Remote Config. Once Firebase is ready a fetch runs, then an
 * activation, whose callback announces the update, drops objects parsed from older text and parses
 * the mapped keys ahead of use. Typed getters go to the service on each call and accept just
 * values of remote origin, otherwise returning the caller's default. Service callbacks that touch
 * the container hold a weak pointer to alive_ and test it first, because they can outlive it.
 */
#include "config/ValuesContainerFirebase.h"

#include <cctype>

#include "engine/Log.h"
#include "frame/EngineEventsHelper.h"
#include "sdk/RemoteConfig.h"

namespace Zentro {

namespace {

sdk::RemoteConfig& Service() { return sdk::RemoteConfig::DefaultInstance(); }

// The action is taken by value so the coroutine owns it during the wait; a reference could dangle
// by the time it resumes.
engine::Routine CallAfterRealSeconds(double seconds, std::function<void()> action) {
    co_await engine::RealSeconds{seconds};
    action();
}

std::string Joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) text += (text.empty() ? "" : ", ") + key;
    return text;
}

template <class T>
T LoggedDefault(std::string_view key, const std::string& text, T defaultValue) {
    engine::Log::Warning("Firebase value \"" + std::string(key) + "\" = \"" + text + "\" is not of the type read; " +
                         "the default is used");
    return defaultValue;
}

}  // namespace

// Builds the name used at the service: dots become underscores, and other characters outside
// letters, digits and underscores are dropped. "shop.offer-1" is asked for as "shop_offer1".
// Distinct keys can meet in one name, as "a.b" and "a_b" do.
std::string ValuesContainerFirebase::RemoteKey(std::string_view key) {
    std::string remote;
    remote.reserve(key.size());
    for (char c : key) {
        if (c == '.') c = '_';
        // The cast is needed because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') remote += c;
    }
    return remote;
}

ValuesContainerFirebase::ValuesContainerFirebase() {
    std::weak_ptr<bool> alive = alive_;
    FirebaseHelper::onReady().Add(this, &ValuesContainerFirebase::FirebaseReady);
    // If Firebase is not ready yet, the subscription above starts the work later. If it is, the
    // handler is scheduled from here.
    if (!FirebaseHelper::isReady()) return;
    auto later = [this, alive] {
        if (!alive.expired()) FirebaseReady(FirebaseHelper::firebaseApp());
    };
    auto handle = EngineEventsHelper::StartRoutine(CallAfterRealSeconds(READY_DELAY_SECONDS, later));
    // Without the hub there is no frame to wait on; the next main-thread run will do.
    if (!handle.IsRunning()) EngineEventsHelper::CallOnMainThread(later);
}

ValuesContainerFirebase::~ValuesContainerFirebase() {
    FirebaseHelper::RemoveReadyListener(engine::Delegate<void(FirebaseHelper::App)>(
        this, &ValuesContainerFirebase::FirebaseReady));
    // Zero marks that no update listener was registered, so the service is left alone in that
    // case.
    if (updateListener_ != 0) Service().RemoveConfigUpdateListener(updateListener_);
}

void ValuesContainerFirebase::FirebaseReady(FirebaseHelper::App) {
    StartFetch();
    // A repeated ready call starts another fetch but must not register a second listener, as there
    // is room for one handle to remove.
    if (updateListener_ != 0) return;
    // Update notices are only reported; values change through fetch and activation.
    updateListener_ = Service().AddConfigUpdateListener([](const sdk::ConfigUpdate& update) {
        if (update.errorCode != 0) {
            engine::Log::Error("Error fetching Firebase Remote Config: " + std::to_string(update.errorCode));
        } else {
            engine::Log::Record("Firebase Remote Config fetched: " + Joined(update.updatedKeys));
        }
    });
}

// fetchTask_ stays true until the chain ends, either at a failed fetch or after activation. A
// failed fetch does not reach ActivationStep, so the values and parsed objects stay as they were.
void ValuesContainerFirebase::StartFetch() {
    std::weak_ptr<bool> alive = alive_;
    fetchTask_ = true;
    Service().FetchAsync(0, [this, alive](const sdk::FetchResult& result) {
        if (alive.expired()) return;
        if (!result.success) {
            fetchTask_ = false;
            return;
        }
        // The callback ignores the activation's result, so ActivationStep runs for true and false
        // alike.
        Service().ActivateAsync([this, alive](bool) {
            if (alive.expired()) return;
            fetchTask_ = false;
            ActivationStep();
        });
    });
}

void ValuesContainerFirebase::ActivationStep() {
    onUpdated_.Invoke();
    objectValuesCache.clear();
    // Parses the registered keys from the newly activated text, so a later read can find the
    // object ready. A read that comes sooner parses for itself.
    for (const auto& [key, type] : mappedTypes) ParseInBackground(key, type);
    updated = true;
    loaded_ = true;
}

// Clears loaded_ until an activation step sets it again. `updated` is left alone, so keys and
// objects from an earlier activation remain available meanwhile.
void ValuesContainerFirebase::ForceUpdate() {
    loaded_ = false;
    StartFetch();
}

void ValuesContainerFirebase::ParseInBackground(const std::string& key, const FlexObjectType& type) {
    auto text = RemoteText(key);
    if (!text || text->empty()) return;
    std::weak_ptr<bool> alive = alive_;
    JsonUtil::DeserializeAsyncByType(*text, type.json, [this, alive, key](std::any object) {
        if (alive.expired() || !object.has_value()) return;
        objectValuesCache.insert_or_assign(key, std::move(object));
    });
}

// Nullopt means that Firebase is not ready or the service's value is not from the remote side. A
// remote empty string is still a value, and GetString returns it in place of the default.
std::optional<std::string> ValuesContainerFirebase::RemoteText(std::string_view key) const {
    if (!FirebaseHelper::isReady()) return std::nullopt;
    sdk::ConfigValue value = Service().GetValue(RemoteKey(key));
    if (value.source != sdk::ValueSource::Remote) return std::nullopt;
    return std::move(value.text);
}

int64_t ValuesContainerFirebase::GetLong(std::string_view key, int64_t defaultValue) {
    auto text = RemoteText(key);
    if (!text) return defaultValue;
    // The text is wrapped again to use the service's own conversion. Text that does not convert is
    // logged before the default is returned, unlike a missing value, which returned quietly above.
    auto value = sdk::ConfigValue{*text, sdk::ValueSource::Remote}.AsLong();
    return value ? *value : LoggedDefault(key, *text, defaultValue);
}

double ValuesContainerFirebase::GetDouble(std::string_view key, double defaultValue) {
    auto text = RemoteText(key);
    if (!text) return defaultValue;
    auto value = sdk::ConfigValue{*text, sdk::ValueSource::Remote}.AsDouble();
    return value ? *value : LoggedDefault(key, *text, defaultValue);
}

std::string ValuesContainerFirebase::GetString(std::string_view key, std::string_view defaultValue) {
    auto text = RemoteText(key);
    return text ? std::move(*text) : std::string(defaultValue);
}

bool ValuesContainerFirebase::GetBool(std::string_view key, bool defaultValue) {
    auto text = RemoteText(key);
    if (!text) return defaultValue;
    auto value = sdk::ConfigValue{*text, sdk::ValueSource::Remote}.AsBool();
    return value ? *value : LoggedDefault(key, *text, defaultValue);
}

std::any ValuesContainerFirebase::GetObjectOfType(std::string_view key, JsonUtil::SerializerMode mode,
                                                  const FlexObjectType& type) {
    if (!FirebaseHelper::isReady()) return {};
    if (auto found = objectValuesCache.find(key); found != objectValuesCache.end() && type.Holds(found->second)) {
        return found->second;
    }
    std::string text = GetString(key, "");
    // An empty object counts as no object, so the caller gets an empty any and can turn to another
    // source.
    if (text.empty() || text == "{}") return {};
    try {
        std::any object = type.read(text, mode);
        // Objects are kept once an activation step has completed; until then a repeated read
        // parses the text again.
        if (updated && object.has_value()) objectValuesCache.insert_or_assign(std::string(key), object);
        return object;
    } catch (const std::exception& error) {
        engine::Log::Exception("Firebase value for JSON property " + std::string(key) +
                               " can't be parsed, reason: " + error.what());
        return {};
    }
}

std::vector<std::string> ValuesContainerFirebase::GetKeys() {
    if (!updated) return {};
    return Service().Keys();
}

void ValuesContainerFirebase::MapKeyToType(const FlexObjectType& type, std::string_view key) {
    // try_emplace keeps the type registered first, so a later call with another type for the same
    // key parses with the first one.
    auto [entry, added] = mappedTypes.try_emplace(std::string(key), type);
    (void)added;
    // Before the first activation registering is enough, because ActivationStep walks mappedTypes
    // itself.
    if (FirebaseHelper::isReady() && updated) ParseInBackground(entry->first, entry->second);
}

}  // namespace Zentro
