#pragma once

#include <string>

#include "engine/math/Color.h"

// A label's text and colour, whichever kind of label carries them.
class ITextField {
public:
    virtual ~ITextField() = default;
    virtual std::string text() const = 0;
    virtual void SetText(const std::string& value) = 0;
    virtual engine::Color color() const = 0;
    virtual void SetColor(engine::Color value) = 0;
};
