#pragma once

#include <string>

#include "engine/math/Color.h"

// Theme art is drawn procedurally: a sprite is a named icon shape with its colours,
// which the store and chest screens draw. An empty icon name means no sprite.
struct ThemeSprite {
    std::string icon;
    engine::Color color = engine::Color::white();
    engine::Color background = engine::Color::clear();

    bool valid() const { return !icon.empty(); }
    explicit operator bool() const { return valid(); }
};
