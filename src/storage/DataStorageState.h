#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "storage/DataStorageValues.h"
#include "storage/KeyRegistry.h"
#include "storage/TextMap.h"

namespace Zentro {

// The store's process-wide state, shared by the DataStorage sources.
struct DataStorageState {
    std::recursive_mutex lockObject;
    int64_t lastSaveFrame = 0;
    int64_t lastForceSaveFrame = 0;
    KeyRegistry usedKeysForString;
    KeyRegistry usedKeysForFloat;
    KeyRegistry usedKeysForInt;
    TextMap<std::string> defaultsString;
    TextMap<float> defaultsFloat;
    TextMap<int> defaultsInt;
    DataStorage::Data cache;

    static DataStorageState& Get();
};

// Applies every dirty container (integers, then floats, then texts); tells whether any was.
bool ApplyDirtyValues(DataStorage::Data& cache);

using StorageLock = std::lock_guard<std::recursive_mutex>;

}  // namespace Zentro
