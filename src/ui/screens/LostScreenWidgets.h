#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "render/ui/Button.h"
#include "render/ui/IconImage.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/RectTransform.h"
#include "themes/PaletteHelper.h"

// The building blocks the lost-game screens share, so the four look like one family:
// white bold text in the theme's interface colour, rounded buttons in its button
// colour with a darker lip, dimmed backdrops that keep the pointer off the game.
namespace lostscreens {

inline const engine::Color kTextColor = engine::Color::white();
inline const engine::Color kButtonColor{0.96f, 0.77f, 0.27f, 1.0f};
inline const engine::Color kShadowColor{0.0f, 0.0f, 0.12f, 0.35f};

// Repaints the graphic from the active theme now and whenever it is enabled again.
PaletteHelper* Paint(uikit::Graphic* graphic, PaletteHelper::ColorTypes type, float alpha = 1.0f);

// A full-size black layer at the given opacity that takes presses, so none reach the field.
uikit::Image* Backdrop(uikit::RectTransform* parent, float alpha);

uikit::Image* Panel(uikit::RectTransform* rect, engine::Color color, float cornerRadius);
uikit::Image* Disc(uikit::RectTransform* rect, engine::Color color);

// A bold label in the theme's interface colour, over a soft drop shadow that follows
// its text when asked. Labels the screens scale or turn go without one: the shadow
// is a sibling and would stay behind.
uikit::Label* Text(uikit::RectTransform* parent, const std::string& name, const std::string& text, float fontSize,
                   engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position, bool shadow = true);

uikit::IconImage* IconIn(uikit::RectTransform* parent, uikit::Icon icon, engine::Vector2 anchor, engine::Vector2 size,
                         engine::Vector2 position, engine::Color color = engine::Color::white());

struct BigButton {
    uikit::Button* button = nullptr;
    uikit::Label* caption = nullptr;
    uikit::IconImage* icon = nullptr;
    uikit::RectTransform* iconRect = nullptr;
};

// A wide rounded button in the theme's button colour with an icon at its left and a
// caption beside it.
BigButton WideButton(uikit::RectTransform* parent, const std::string& name, const std::string& caption, uikit::Icon icon,
                     engine::Vector2 size, engine::Vector2 position);

// A round translucent button holding one icon.
uikit::Button* RoundButton(uikit::RectTransform* parent, const std::string& name, uikit::Icon icon, float diameter,
                           engine::Vector2 anchor, engine::Vector2 position);

}  // namespace lostscreens
