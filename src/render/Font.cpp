/*
 * Opens font faces on demand, measures text with them and turns text runs into textures. Measuring
 * and rasterising both go through Face, which keeps one open face per size and style. Finished
 * runs are kept in a bounded cache, with order_ listing their keys from most to least recently
 * used.
 */
#include "render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/Log.h"

namespace render {

Font::Font(std::string regularPath, std::string boldPath)
    : regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)) {
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("Font: SDL_ttf did not start: ") + TTF_GetError());
        return;
    }
    initialised_ = true;
}

Font::~Font() {
    // Faces must be closed while SDL_ttf is still running, so this comes before TTF_Quit; failed
    // opens are stored as null and skipped.
    for (auto& [key, face] : faces_)
        if (face) TTF_CloseFont(face);
    if (initialised_) TTF_Quit();
}

Font& Font::Default() {
    static Font font(TURNSTACK_FONT_PATH, TURNSTACK_FONT_BOLD_PATH);
    return font;
}

TTF_Font* Font::Face(int pixelSize, FontStyle style) {
    if (!initialised_) return nullptr;
    // Clamping before the lookup lets out-of-range sizes share a face: 0 uses the entry for 1, and
    // 600 the one for 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(pixelSize, style);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    const std::string& path = style == FontStyle::Bold ? boldPath_ : regularPath_;
    TTF_Font* face = TTF_OpenFont(path.c_str(), pixelSize);
    if (!face) engine::Log::Error("Font: cannot open '" + path + "': " + TTF_GetError());
    // A failed open is stored too, so later calls return null without trying the file or logging
    // again.
    faces_.emplace(key, face);
    return face;
}

bool Font::ok() { return Face(16, FontStyle::Regular) != nullptr; }

TextSize Font::Measure(std::string_view utf8, int pixelSize, FontStyle style) {
    TTF_Font* face = Face(pixelSize, style);
    if (!face) return {};
    TextSize size{0, TTF_FontHeight(face)};
    // Empty text has no width but keeps the line's height.
    if (utf8.empty()) return size;
    std::string text(utf8);
    if (TTF_SizeUTF8(face, text.c_str(), &size.width, &size.height) != 0) {
        engine::Log::Warning("Font: cannot measure '" + text + "': " + TTF_GetError());
        return {};
    }
    return size;
}

int Font::LineHeight(int pixelSize, FontStyle style) {
    TTF_Font* face = Face(pixelSize, style);
    return face ? TTF_FontHeight(face) : 0;
}

int Font::Ascent(int pixelSize, FontStyle style) {
    TTF_Font* face = Face(pixelSize, style);
    return face ? TTF_FontAscent(face) : 0;
}

namespace {

// SDL surfaces run top to bottom; textures here run bottom to top.
TexturePtr TextureFromSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return nullptr;
    int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        // Rows are read by pitch, as a surface may pad them, and written tightly packed in
        // reverse: with h = 3, row 0 lands in row 2.
        std::copy(row, row + w * 4, pixels.begin() + static_cast<size_t>(h - 1 - y) * w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

}  // namespace

TexturePtr Font::Rasterise(std::string_view utf8, int pixelSize, FontStyle style) {
    if (utf8.empty()) return nullptr;
    RunKey key{std::string(utf8), pixelSize, style};
    auto it = runs_.find(key);
    if (it != runs_.end()) {
        // Splicing relinks the node without invalidating the iterator stored in runs_.
        order_.splice(order_.begin(), order_, it->second.second);
        return it->second.first;
    }
    TTF_Font* face = Face(pixelSize, style);
    if (!face) return nullptr;
    // Glyphs are drawn white and the key holds no colour, so one cached run serves every request
    // for that text, size and style.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face, std::get<0>(key).c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        engine::Log::Warning("Font: cannot rasterise '" + std::get<0>(key) + "': " + TTF_GetError());
        return nullptr;
    }
    TexturePtr texture = TextureFromSurface(surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    if (runs_.size() >= kMaxCachedRuns) {
        // The map entry goes first because its key is read from the list node that pop_back
        // destroys.
        runs_.erase(order_.back());
        order_.pop_back();
    }
    order_.push_front(key);
    runs_.emplace(std::move(key), std::make_pair(texture, order_.begin()));
    return texture;
}

}  // namespace render
