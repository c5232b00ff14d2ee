#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Where the game's generators take their seeds. Normally every seed is fresh (the
// device's entropy source), so games differ. A run started with a fixed base seed
// hands every purpose the same sequence of seeds each time, so a headless game can
// be replayed exactly: a soak test that goes wrong can be run again, and a change
// meant to keep behaviour can be checked to play the very same games.
class Seeds {
public:
    // Fixes every later seed to derive from `base`; none returns to fresh seeds.
    static void Fix(std::optional<uint32_t> base);
    static std::optional<uint32_t> fixedBase();
    // A seed for one purpose ("figures", "colours"...). With a fixed base, the n-th
    // seed asked for a purpose depends only on the base, the purpose and n.
    static int32_t For(std::string_view purpose);
};

}  // namespace engine
