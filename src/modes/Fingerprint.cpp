/*
 * Folds bytes one at a time into a running hash, so both the values and the order in which they
 * are added shape the result.
 */
#include "modes/Fingerprint.h"

#include <cstdio>

void Fingerprint::AddByte(uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 1099511628211ull;
}

void Fingerprint::Add(std::string_view text) {
    for (char c : text) AddByte(static_cast<uint8_t>(c));
    // A separator, so "ab"+"c" and "a"+"bc" differ.
    AddByte(0);
}

void Fingerprint::Add(int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    // Shifting takes the lowest byte first, whatever the machine's own byte order.
    for (int i = 0; i < 8; ++i) AddByte(static_cast<uint8_t>(bits >> (8 * i)));
}

std::string Fingerprint::Hex() const {
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}
