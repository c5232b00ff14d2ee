#pragma once

#include "engine/Component.h"
#include "render/ui/Label.h"
#include "ui/text/ITextField.h"

namespace uikit {
class Label;
}

// The UI kit has one label class; its two kinds are told apart by markup: a basic
// label shows its text as written (richText off), a rich-text label reads the tags.
uikit::Label* FindBasicLabel(const engine::GameObject* object);
uikit::Label* FindRichTextLabel(const engine::GameObject* object);

// The text field of the basic label on the same object.
class TextFieldUGUI final : public engine::Component, public ITextField {
public:
    std::string text() const override;
    void SetText(const std::string& value) override;
    engine::Color color() const override;
    void SetColor(engine::Color value) override;
};

// The text field of the rich-text label on the same object.
class TextFieldTMProUGUI final : public engine::Component, public ITextField {
public:
    std::string text() const override;
    void SetText(const std::string& value) override;
    engine::Color color() const override;
    void SetColor(engine::Color value) override;
};
