#pragma once

#include <string_view>
#include <vector>

namespace Zentro {

// The non-empty pieces of `text` between separators, as views into it: "a;;b;" gives
// "a" and "b". Remote values and signals are written by hand, so doubled or trailing
// separators are common and mean nothing.
inline std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace Zentro
