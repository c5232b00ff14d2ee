#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A 64-bit FNV-1a hash of what is fed in, the same on every machine: a short
// identity of a built tower or a sequence of figures, for comparing runs.
class Fingerprint {
public:
    void Add(std::string_view text);
    void Add(int64_t value);
    uint64_t value() const { return hash_; }
    // Sixteen lower-case hex digits.
    std::string Hex() const;

private:
    void AddByte(uint8_t byte);
    uint64_t hash_ = 14695981039346656037ull;
};
