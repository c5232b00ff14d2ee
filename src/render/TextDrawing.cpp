#include "render/TextDrawing.h"

namespace render {

float AddText(DrawList2D& list, Font& font, std::string_view utf8, int pixelSize, FontStyle style,
              const engine::Vector2& baselineLeft, const engine::Color& color) {
    TexturePtr run = font.Rasterise(utf8, pixelSize, style);
    if (!run) return 0.0f;
    // The run's top sits one ascent above the baseline.
    float bottom = baselineLeft.y + font.Ascent(pixelSize, style) - run->height();
    list.AddImage(run, {baselineLeft.x, bottom}, color);
    return static_cast<float>(run->width());
}

}  // namespace render
