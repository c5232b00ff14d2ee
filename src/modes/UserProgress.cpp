/*
 * Holds score and best score in memory and writes changes through to DataStorage, while coins are
 * read from the store on each call. Init must run before the first SetScore: otherwise the best is
 * still 0 and a lower score would replace the stored one.
 */
#include "modes/UserProgress.h"

#include <limits>

#include "config/FlexValues.h"
#include "storage/DataStorage.h"

using Zentro::DataStorage;

engine::Event<void(int)>& UserProgress::onCoinsChanged() {
    static engine::Event<void(int)> event;
    return event;
}

void UserProgress::Init() {
    mScore = DataStorage::GetInt(LAST_SCORE, false, 0);
    mScoreBest = DataStorage::GetInt(BEST_SCORE, false, 0);
}

void UserProgress::SetScore(int value) {
    mScore = value;
    if (mScore > mScoreBest) {
        mScoreBest = value;
        DataStorage::SetInt(BEST_SCORE, mScoreBest, false);
    }
    DataStorage::SetInt(LAST_SCORE, mScore, false);
    DataStorage::Save();
}

void UserProgress::UpdateScoreBest(int val) {
    mScoreBest = val;
    DataStorage::SetInt(BEST_SCORE, mScoreBest, false);
    DataStorage::Save();
}

int UserProgress::coins() {
    if (DataStorage::HasKey(COINS)) return DataStorage::GetInt(COINS, false, 0);
    // Nothing is stored here, so the default is looked up again on each call until SetCoins writes
    // a value.
    int64_t amount = Zentro::FlexValues::GetLong("coinsAmountDefault", 0);
    // A remote value outside the int range is bad data, not a fortune.
    if (amount < 0 || amount > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(amount);
}

void UserProgress::SetCoins(int value) {
    DataStorage::SetInt(COINS, value, false);
    DataStorage::Save();
    onCoinsChanged().Invoke(0);
}
