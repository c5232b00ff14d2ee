/*
 * Lets eight threads read, write and export through DataStorage while the main thread ticks and
 * saves, then restarts and checks the last values stored. Each thread checks only keys of its own,
 * so it knows what it must read back; the one key they share is written but never compared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "StoreWorld.h"

namespace {

using Zentro::DataStorage;

class DataStorageThreadTest : public StoreWorld {};

// Outside services may write from their own threads while the main thread saves and
// exports; nothing may be lost or torn.
TEST_F(DataStorageThreadTest, ManyThreadsReadWriteWhileTheMainThreadSaves) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 1500;
    // Holds the threads back until all have been created, so that their work overlaps.
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::atomic<int> wrongReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            std::string own = "thread." + std::to_string(t);
            for (int round = 1; round <= kRounds; ++round) {
                // Fifty slots, each rewritten 30 times in 1500 rounds, so saves keep meeting keys
                // that are changing.
                std::string key = own + "." + std::to_string(round % 50);
                DataStorage::SetInt(key, round, false);
                if (DataStorage::GetInt(key, false, -1) != round) ++wrongReads;
                DataStorage::SetString(own + ".text", "round " + std::to_string(round), false);
                DataStorage::SetFloat("shared.float", static_cast<float>(round), false);
                if (!DataStorage::HasKey(key)) ++wrongReads;
                if (round % 100 == 0) DataStorage::GetSnapshot(true);
            }
            ++finished;
        });
    }
    go = true;
    int frames = 0;
    while (finished < kThreads) {
        Tick();
        // Passes true on every third frame and false on the others, so both kinds of save meet the
        // writers.
        DataStorage::Save(++frames % 3 == 0);
    }
    for (auto& thread : threads) thread.join();
    // Made after the joins, so it also catches writes that came after the loop's last save.
    DataStorage::Save(true);
    EXPECT_EQ(wrongReads, 0);

    Restart();
    for (int t = 0; t < kThreads; ++t) {
        std::string own = "thread." + std::to_string(t);
        EXPECT_EQ(DataStorage::GetString(own + ".text", false), "round " + std::to_string(kRounds));
        for (int slot = 0; slot < 50; ++slot) {
            // The last round that wrote this slot: slot 0 gives 1500 - 0 = 1500, slot 1 gives 1500
            // - 1499 % 50 = 1451, and slot 49 gives 1500 - 1451 % 50 = 1499.
            int last = kRounds - ((kRounds - slot) % 50);
            EXPECT_EQ(DataStorage::GetInt(own + "." + std::to_string(slot), false, -1), last) << own << slot;
        }
    }
}

}  // namespace
