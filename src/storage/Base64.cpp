/*
 * Turns bytes into Base64 text and back. Encode() cuts the input into groups of three bytes,
 * writes each as four 6-bit digits and fills up a short last group with "=". Decode() looks up
 * each character in a table built at compile time, gathers four digits into 24 bits and emits
 * three bytes, then settles a shorter last group after the loop.
 */
#include "storage/Base64.h"

#include <array>
#include <cstdint>

namespace Zentro::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The marks are negative so that they cannot collide with the digit values 0 to 63 in the same
// table.
constexpr int8_t kInvalid = -1;
constexpr int8_t kBlank = -2;
constexpr int8_t kFill = -3;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (char blank : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(blank)] = kBlank;
    table['='] = kFill;
    return table;
}

constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto byteAt = [&](size_t index) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[index])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(group >> shift) & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left over gives two digits and "==", two bytes give three digits and "=": "M"
        // becomes "TQ==".
        uint32_t group = byteAt(i) << 16 | (rest == 2 ? byteAt(i + 1) << 8 : 0);
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int digits = 0;
    int fills = 0;
    for (char c : text) {
        // char may be signed; without the cast a byte above 127 would index before the table.
        int8_t code = kDecode[static_cast<unsigned char>(c)];
        if (code == kBlank) continue;
        if (code == kInvalid) throw Base64Error("not a Base64 character: code " + std::to_string(static_cast<unsigned char>(c)));
        if (code == kFill) {
            ++fills;
            continue;
        }
        if (fills > 0) throw Base64Error("Base64 data after the filling");
        group = group << 6 | static_cast<uint32_t>(code);
        if (++digits == 4) {
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            digits = 0;
        }
    }
    // A single digit has 6 bits, too few for a byte. Two digits need two "=" and three need one,
    // so "TQ" without filling (2 + 0) is refused, as is "=" after complete groups.
    if (digits == 1 || (digits == 0 && fills > 0) || (digits > 0 && digits + fills != 4)) {
        throw Base64Error("Base64 text of a wrong length");
    }
    // Two digits carry 12 bits and the low 4 are dropped: "TQ" gives 19 << 6 | 16 = 1232, and 1232
    // >> 4 = 77, which is "M".
    if (digits == 2) {
        out.push_back(static_cast<char>(group >> 4));
    } else if (digits == 3) {
        out.push_back(static_cast<char>(group >> 10));
        out.push_back(static_cast<char>(group >> 2));
    }
    return out;
}

}  // namespace Zentro::base64
