/*
 * Gives the config tests an emptied store, reset services and a remote config that is read from a
 * file in the test's data folder. The services keep static state, so OpenStores() and
 * CloseStores() both reset it, and no test sees what another left behind. SetupWithRemote() joins
 * the helpers into one path: write the remote JSON, point the SDK at it, set up the defaults and
 * the remote container, then run frames.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/ApplicationValues.h"
#include "config/FirebaseHelper.h"
#include "config/FlexValues.h"
#include "config/ValuesContainerDefault.h"
#include "config/ValuesContainerFirebase.h"
#include "engine/StoredSettings.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkSettings.h"
#include "storage/DataStorage.h"
#include "support/TestWorld.h"

// A running engine with a store and the outside-service stand-ins on the test's data
// folder, every flex-value service as in a fresh process, the network reachable.
class ConfigFixture : public TestWorld {
protected:
    void OpenStores() override {
        engine::StoredSettings::Instance().Open(dataDir());
        engine::StoredSettings::Instance().DeleteAll();
        Zentro::DataStorage::ResetRunState();
        UseRemoteFile("");
        ResetServices();
        sdk::RemoteConfigTransport transport;
        // Reads the member at the time of each call, so a test can cut the network in the middle
        // of a run.
        transport.networkReachable = [this] { return reachable_; };
        sdk::RemoteConfig::DefaultInstance().SetTransport(transport);
    }

    void CloseStores() override {
        ResetServices();
        // The test's transport holds a pointer to this fixture, so it has to be replaced before
        // the fixture is destroyed.
        sdk::RemoteConfig::DefaultInstance().SetTransport(sdk::RemoteConfigTransport::EngineDefault());
        Zentro::DataStorage::ResetRunState();
        engine::StoredSettings::Instance().DeleteAll();
        engine::StoredSettings::Instance().Close();
    }

    static void ResetServices() {
        Zentro::FlexValues::ResetAll();
        Zentro::FirebaseHelper::ResetAll();
        Zentro::ValuesContainerFirebase::updated = false;
        Zentro::ApplicationValues::ResetAll();
        sdk::RemoteConfig::DefaultInstance().Reset();
    }

    void UseRemoteFile(const std::string& path) {
        // Starts from fresh settings for the folder each time, so changes a test made to other
        // settings do not carry over.
        auto settings = sdk::SdkSettings::InFolder(dataDir());
        settings.remoteConfigPath = path;
        sdk::Configure(settings);
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        auto path = dataDir() / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned. Writing the same name again replaces the content.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path.string();
    }

    // A file that is missing or cannot be opened gives an empty string, not an error.
    std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path cacheDir() const { return dataDir() / "cache"; }
    std::filesystem::path cacheFile() const { return cacheDir() / Zentro::ValuesContainerDefault::CACHE_FILE_NAME; }

    static Zentro::ValuesContainerDefaultData Data(const char* json) {
        return Zentro::ValuesContainerDefaultData::FromJson(nlohmann::json::parse(json));
    }

    std::shared_ptr<Zentro::ValuesContainerDefault> MakeDefault(const char* json) {
        // Containers made in one test share the cache folder, which is how a second one can play
        // the next start of the app.
        return std::make_shared<Zentro::ValuesContainerDefault>(Data(json), cacheDir());
    }

    // Defaults, then the remote service reading `remoteJson`, brought up for real:
    // dependency check, ready, fetch, activation.
    std::shared_ptr<Zentro::ValuesContainerDefault> SetupWithRemote(const char* defaultsJson,
                                                                    const std::string& remoteJson) {
        UseRemoteFile(WriteFile("remote.json", remoteJson));
        auto defaults = MakeDefault(defaultsJson);
        remote_ = std::make_shared<Zentro::ValuesContainerFirebase>();
        // The order matters: later containers win, so the remote one has to follow the defaults.
        Zentro::FlexValues::Setup({defaults, remote_});
        RunFrames(10);
        return defaults;
    }

    bool reachable_ = true;
    // Set by SetupWithRemote() only; it stays null in tests that make their own remote container.
    std::shared_ptr<Zentro::ValuesContainerFirebase> remote_;
};

// The title entry has no key. "cfg_easy" holds a nested object that readers get as JSON text,
// while "broken_json" is a sound entry whose text is cut off, so it fails only when it is parsed
// as an object.
inline const char* SAMPLE_DEFAULTS = R"({"entries": [
    {"type": "Title", "title": "sample"},
    {"type": "Long", "key": "game_mode", "value": 0},
    {"type": "Long", "key": "dc_mode", "value": 2},
    {"type": "Double", "key": "coefMax", "value": 2.5},
    {"type": "String", "key": "balance", "value": "e;m"},
    {"type": "Bool", "key": "levelup_enabled", "value": true},
    {"type": "TextAsset", "key": "cfg_easy", "value": {"figures": [{"n": "Single", "w": 3, "l": -1}], "tower": [{"sc": 0, "sp": 0.1}]}},
    {"type": "String", "key": "empty_object", "value": "{}"},
    {"type": "String", "key": "broken_json", "value": "{\"figures\": [1,"}
]})";
