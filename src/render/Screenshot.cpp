/*
 * Converts between PNG files and RGBA8 pixels in memory through libpng. Both directions follow the
 * same path: open the file, create the two libpng structs, set the jump target for errors, then
 * hand libpng a table of row pointers into one flat pixel buffer. The file closes itself on every
 * return, but the libpng structs must be destroyed by hand on each path.
 */
#include "render/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "engine/Log.h"

namespace render::Screenshot {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopDown) {
    // The row pointers below rely on this exact size: a 2 by 3 picture needs 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 || rgbaTopDown.size() != static_cast<size_t>(width) * height * 4) {
        engine::Log::Error("Screenshot: refusing to write '" + path + "': pixel data does not match its size");
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        engine::Log::Error("Screenshot: cannot open '" + path + "' for writing");
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both failures, since info is also null when png is.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(&rgbaTopDown[static_cast<size_t>(y) * width * 4]);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. This must
    // be set before the first call that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        engine::Log::Error("Screenshot: libpng failed writing '" + path + "'");
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here brings out late write errors, such as a full disk, which the file closer would
    // ignore.
    return std::fflush(file.get()) == 0;
}

bool ReadPng(const std::string& path, Image& out) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Decoding goes into a local image, so a failed read leaves the caller's picture as it was.
    Image image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        engine::Log::Warning("Screenshot: '" + path + "' is not a readable PNG");
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // These conversions bring palette, grey and 16-bit pictures to four 8-bit channels, which the
    // buffer size below depends on. Pictures without alpha become opaque.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions to the info struct, so it has to follow all of them and precede the
    // reading of rows.
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    rows.resize(image.height);
    for (int y = 0; y < image.height; ++y) rows[y] = &image.rgba[static_cast<size_t>(y) * image.width * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out = std::move(image);
    return true;
}

}  // namespace render::Screenshot

