#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Connection.h"
#include "engine/Template.h"
#include "gameplay/Figure.h"
#include "modes/TieredGameMode.h"
#include "modes/GameSate.h"

// The endless mode with level progress: every destroyed brick scores with the combo
// multiplier and grows a progress counter that survives across games; the speed
// follows the score; successive games cycle through the remote difficulty list; a
// game in progress is kept under SAVED_STATE.
class GameModeClassic : public TieredGameMode {
public:
    static constexpr const char* SAVED_STATE = "GameplayManager.SAVED_STATE";
    static constexpr const char* TOTAL_SCORE = "UserProgress.TOTAL_SCORE";
    static constexpr const char* PROGRESS = "UserProgress.PROGRESS";
    static constexpr int SCORE_LEVEL = 100;

    static inline float timeBetweenAds = 0.0f;
    // Real seconds since start when the last rewarded video finished.
    static inline float timeLastAds = 0.0f;
    // Reciprocals of the remote "coefMin" and "coefMax".
    static inline float coefMin = 1.0f;
    static inline float coefMax = 1.0f;
    static inline std::optional<int> mProgress;

    // Divides the progress a brick brings: high right after a rewarded video, low
    // once timeBetweenAds has passed without one.
    static float progressCoefficient();
    static int GetCurrentLevel();
    static float GetCurrentProgress();
    // Forgets the cached counter so the next read comes from the store.
    static void ClearProgressCache();

    int levelCurrent() const override { return GetCurrentLevel(); }
    int levelCurrentForFigures() const override { return GetCurrentLevel(); }
    float levelProgress() const override { return GetCurrentProgress(); }
    // A saved game exists exactly when SAVED_STATE holds text; writing false drops it.
    bool saveGameAvailable() const override;
    void SetSaveGameAvailable(bool value) override;

    void Init(GameplayManager* manager) override;
    void CreateNewLevel() override;
    void StartNewGame() override;
    void BreakLevel() override;
    void ResumeGame() override;
    void SaveState() override;
    void DeleteSave() override;
    void OnBrickDestroyed(Brick* brick, engine::Vector3 position) override;
    void OnBrickDestroyed(engine::Vector3 position, engine::Color color) override;
    void LooseGameConfirm() override;

    void FlexValuesUpdated();
    // Run when a rewarded video finished.
    static void AdsCompleted();

protected:
    std::optional<GameSate> ReadSavedGame() const override;
    void OnDestroy() override;
    const char* modeName() const override { return "GameModeClassic"; }

private:
    static int LoadProgress();
    static float ReciprocalOf(const char* key);
    void AnnounceProgress(int increment);

    engine::ScopedConnection flexValuesConnection;
    // The stored text last parsed and whether it read, so asking for the saved game
    // every frame neither parses again nor logs again.
    mutable std::string checkedSave;
    mutable bool checkedSaveReadable = false;
};
