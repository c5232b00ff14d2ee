/*
 * Walks the bytes one sequence at a time: the lead byte sets the length, the following bytes add
 * six bits each, and the decoded value is range-checked before the walk moves on. Empty input is
 * valid.
 */
#include "storage/Utf8.h"

#include <cstdint>

namespace Zentro::utf8 {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence that starts with `lead`, 0 when no sequence starts so.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could start nothing but overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

bool IsValid(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        int length = SequenceLength(lead);
        if (length == 0 || i + length > bytes.size()) return false;
        // The mask strips the length marker from the lead: E2 82 AC starts with 2 and ends as
        // 0x20AC.
        uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(next)) return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Indexed by length: E0 80 80 decodes to 0, below 0x800, so it is overlong.
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

}  // namespace Zentro::utf8
