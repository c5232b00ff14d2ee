#pragma once

#include <cstdint>
#include <vector>

namespace render {

// The index of an element to use: one given back earlier if any, else a new one at the
// end of `list`. Slots are recycled by index so that handles and lists of indices stay
// small and dense while renderers and groups come and go by the thousand.
template <class List>
uint32_t TakeFreeSlot(std::vector<uint32_t>& freeSlots, List& list) {
    if (!freeSlots.empty()) {
        const uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }
    const auto index = static_cast<uint32_t>(list.size());
    list.emplace_back();
    return index;
}

}  // namespace render
