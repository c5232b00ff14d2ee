/*
 * Reads the stored game number afresh on each call, with 0 as default.
 */
#include "storage/GameCounter.h"

#include "storage/DataStorage.h"

int GameCounter::Get() { return Zentro::DataStorage::GetInt(STORAGE_KEY_GAME_ID, false, 0); }
