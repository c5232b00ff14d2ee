#pragma once

#include <filesystem>
#include <string>

#include "engine/StoredSettings.h"
#include "storage/DataStorage.h"
#include "storage/SessionCounter.h"
#include "storage/UserIdentifiers.h"
#include "support/TestWorld.h"

// A headless engine with the engine's store opened on the test's data folder and the
// storage services as a new process finds them.
class StoreWorld : public TestWorld {
protected:
    void OpenStores() override { OpenFolder(dataDir()); }
    void CloseStores() override {
        ForgetRun();
        store().Close();
    }

    engine::StoredSettings& store() { return engine::StoredSettings::Instance(); }

    // As if the process ended and started again on `folder`: what was only in memory
    // is gone, the store is read back from disk.
    void OpenFolder(const std::filesystem::path& folder) {
        ForgetRun();
        store().Close();
        ASSERT_TRUE(store().Open(folder));
    }
    void Restart() { OpenFolder(store().DatabasePath().parent_path()); }

    static void ForgetRun() {
        Zentro::DataStorage::ResetRunState();
        Zentro::UserIdentifiers::ResetRunState();
        SessionCounter::ResetRunState();
    }
};
