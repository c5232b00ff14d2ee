/*
 * Checks the static consent state and its change signal. There is no fixture and no reset, so a
 * state set by one test is what the next one finds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "consent/GDPR.h"

namespace {

using Zentro::GDPR;
using State = GDPR::State;

// Declared first: the process starts without a consent state.
TEST(GDPRTest, StartsUnknown) { EXPECT_EQ(GDPR::state(), State::Unknown); }

// Acceptance is stored as the number 1, so renumbering the enum would misread existing saves.
TEST(GDPRTest, StatesKeepTheirStoredNumbers) {
    const std::pair<State, int> cases[] = {
        {State::Unknown, -1}, {State::None, 0}, {State::Accepted, 1}, {State::Declined, 2}};
    for (const auto& [state, number] : cases) EXPECT_EQ(static_cast<int>(state), number) << Zentro::ToString(state);
}

TEST(GDPRTest, RaisesTheNewStateOnlyWhenItChanges) {
    // Set before connecting, so this change is not recorded and the next one is a real transition.
    GDPR::SetState(State::None);
    std::vector<State> raised;
    auto connection = GDPR::onConsentStateChanged.Connect([&](State state) {
        // Listeners already read the new state.
        EXPECT_EQ(GDPR::state(), state);
        raised.push_back(state);
    });

    GDPR::SetState(State::Accepted);
    // The repeated state raises nothing: four calls below the connection give three entries.
    GDPR::SetState(State::Accepted);
    GDPR::SetState(State::Declined);
    GDPR::SetState(State::None);

    EXPECT_EQ(raised, (std::vector<State>{State::Accepted, State::Declined, State::None}));
    EXPECT_EQ(GDPR::state(), State::None);
    connection.Disconnect();
}

}  // namespace
