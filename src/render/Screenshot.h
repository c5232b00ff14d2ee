#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// RGBA8 pixels, rows from the top of the picture down (as PNG stores them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

namespace Screenshot {

// Writes an RGBA PNG; false (and a logged error) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopDown);
inline bool WritePng(const std::string& path, const Image& image) {
    return WritePng(path, image.width, image.height, image.rgba);
}
// Reads any PNG libpng understands, converted to RGBA8; false for a missing or broken file.
bool ReadPng(const std::string& path, Image& out);

}  // namespace Screenshot
}  // namespace render
