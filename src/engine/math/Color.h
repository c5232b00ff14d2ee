/*
 * Holds a colour as four floats and converts between that form, 8-bit channels and hex text.
 * FromHex decodes digits into bytes and hands them to FromBytes; ToHex goes the other way and
 * clamps each channel first. The operators and LerpUnclamped do not clamp, so their results may
 * leave [0, 1]. Bytes are only scaled by 255, with no gamma conversion either way.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Linear RGBA colour with components in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Alpha is scaled along with the other channels, so a factor of 0.5 also halves the opacity;
    // WithAlpha can put a chosen alpha back.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return x + (y - x) * t;
    }

    static constexpr Color FromBytes(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }

    // Parses "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view hex) {
        if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        uint8_t bytes[4] = {0, 0, 0, 255};
        // Two digits make one byte, high digit first: "80" gives 8, then 8 * 16 + 0 = 128. Six
        // digits fill three bytes and leave alpha at its preset 255.
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int v = 0;
            for (size_t k = 0; k < 2; ++k) {
                char c = hex[i * 2 + k];
                int d = (c >= '0' && c <= '9') ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0) return std::nullopt;
                v = v * 16 + d;
            }
            bytes[i] = static_cast<uint8_t>(v);
        }
        return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    std::string ToHex(bool withAlpha = false) const {
        auto byte = [](float v) {
            v = v < 0 ? 0 : (v > 1 ? 1 : v);
            // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128, where plain
            // truncation would give 127.
            return static_cast<int>(v * 255.0f + 0.5f);
        };
        static const char* digits = "0123456789ABCDEF";
        std::string out = "#";
        int parts[4] = {byte(r), byte(g), byte(b), byte(a)};
        for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
            out += digits[parts[i] >> 4];
            out += digits[parts[i] & 15];
        }
        return out;
    }
};

}  // namespace engine
