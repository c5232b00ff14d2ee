/*
 * Keeps the running game as JSON text under SAVED_STATE. Whether a game can be resumed is derived
 * from that text, and the verdict on the last text parsed is cached, so polling costs a string
 * comparison and a new parse comes only when the text changes.
 */
#include <exception>
#include <string>

#include "engine/Log.h"
#include "gameplay/GameplayManager.h"
#include "modes/GameModeClassic.h"
#include "modes/SavedGameReader.h"
#include "storage/DataStorage.h"

using Zentro::DataStorage;

bool GameModeClassic::saveGameAvailable() const {
    std::string text = DataStorage::GetString(SAVED_STATE, false, "");
    if (text.empty()) return false;
    if (text != checkedSave) ReadSavedGame();
    return checkedSaveReadable;
}

void GameModeClassic::SetSaveGameAvailable(bool value) {
    // Writing true has no effect, since only a stored text makes a game available.
    if (!value) DataStorage::DeleteKey(SAVED_STATE);
}

std::optional<GameSate> GameModeClassic::ReadSavedGame() const {
    std::string text = DataStorage::GetString(SAVED_STATE, false, "");
    if (text.empty()) return std::nullopt;
    // Only the verdict is cached, not the state: a text known to be broken is skipped without
    // another log, while a readable one is parsed anew.
    if (text == checkedSave && !checkedSaveReadable) return std::nullopt;
    checkedSave = text;
    try {
        GameSate state = SavedGameReader::Read(text);
        checkedSaveReadable = true;
        return state;
    } catch (const std::exception& error) {
        // The text stays in the store for whoever looks into it; it is only not resumed.
        checkedSaveReadable = false;
        engine::Log::Error(std::string("GameModeClassic: the saved game does not read and cannot be resumed: ") +
                           error.what());
        return std::nullopt;
    }
}

void GameModeClassic::DeleteSave() {
    // Set along with the deletion, because a later SaveState would otherwise put the game back.
    if (gameplayManager) gameplayManager->completed = true;
    DataStorage::DeleteKey(SAVED_STATE);
    DataStorage::Save();
}

void GameModeClassic::SaveState() {
    GameplayManager* manager = gameplayManager;
    if (!manager || manager->ftueStep != GameplayManager::FtueStep::Completed || manager->completed) return;
    std::optional<GameSate> state = CaptureState();
    if (!state) return;
    DataStorage::SetString(SAVED_STATE, state->ToJson(), false);
    DataStorage::Save(true);
}

void GameModeClassic::ResumeGame() {
    if (std::optional<GameSate> saved = ReadSavedGame()) ResumeFrom(*saved);
}
