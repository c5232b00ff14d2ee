#include <exception>
#include <string>

#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeFinite.h"
#include "modes/SavedGameReader.h"
#include "storage/DataStorage.h"

using Zentro::DataStorage;

bool GameModeFinite::saveGameAvailable() const { return ReadSavedGame().has_value(); }

void GameModeFinite::SetSaveGameAvailable(bool value) {
    if (!value) DataStorage::DeleteKey(SAVED_STATE);
}

// A text that does not read is left in the store for whoever looks into it; it is
// only not resumed. The last text read is remembered, so asking every frame neither
// parses again nor logs again.
std::optional<GameSate> GameModeFinite::ReadSavedGame() const {
    std::string text = DataStorage::GetString(SAVED_STATE, false, "");
    if (text.empty()) return std::nullopt;
    if (text == checkedSave) return checkedState;
    checkedSave = text;
    checkedState.reset();
    try {
        checkedState = SavedGameReader::Read(text);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("GameModeFinite: the saved game does not read and cannot be resumed: ") +
                           error.what());
    }
    return checkedState;
}

void GameModeFinite::DeleteSave() {
    if (gameplayManager) gameplayManager->completed = true;
    DataStorage::DeleteKey(SAVED_STATE);
    DataStorage::Save();
}

// The store writes the key to disk at its next save; nothing forces it here.
void GameModeFinite::SaveState() {
    GameplayManager* manager = gameplayManager;
    if (!manager || miniGameActive) return;
    if (manager->ftueStep != GameplayManager::FtueStep::Completed || manager->completed) return;
    std::optional<GameSate> state = CaptureState();
    if (!state) return;
    DataStorage::SetString(SAVED_STATE, state->ToJson(), false);
}

void GameModeFinite::ResumeGame() {
    std::optional<GameSate> saved = ReadSavedGame();
    if (!saved) return;
    miniGameActive = false;
    ResumeFrom(*saved);
}
