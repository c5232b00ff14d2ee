#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

namespace Zentro {

// An ordered list of distinct, present listeners. Items added later go to the front,
// so by default the listener added last runs first.
template <class T>
class EventList {
public:
    constexpr EventList() = default;

    // Ignores a missing or already present item. With `addLast` the item goes to the
    // end, otherwise to the front.
    void Add(const T& item, bool addLast = false) {
        if (!IsPresent(item) || Contains(item)) return;
        if (addLast) {
            list.push_back(item);
        } else {
            list.insert(list.begin(), item);
        }
    }

    void Remove(const T& item) {
        auto found = std::find(list.begin(), list.end(), item);
        if (found != list.end()) list.erase(found);
    }

    void Clear() { list.clear(); }

    bool Contains(const T& item) const { return std::find(list.begin(), list.end(), item) != list.end(); }

    const std::vector<T>& GetItems() const { return list; }

    // A copy, for running the listeners while they add or remove themselves.
    std::vector<T> ToArray() const { return list; }

private:
    static bool IsPresent(const T& item) {
        if constexpr (std::is_constructible_v<bool, const T&>) {
            return static_cast<bool>(item);
        } else {
            return true;
        }
    }

    std::vector<T> list;
};

}  // namespace Zentro
