/*
 * Presents up to two labels of one object as a single text field, using handles that Awake fills.
 */
#include "ui/text/TextFieldProxy.h"

#include "ui/text/TextFields.h"

void TextFieldProxy::Awake() {
    // Looked up once, so a label added to the object after this is not picked up.
    textUgui_ = FindBasicLabel(gameObject());
    textMeshProUgui_ = FindRichTextLabel(gameObject());
}

std::string TextFieldProxy::text() const {
    if (auto* label = textUgui()) return label->text;
    if (auto* label = textMeshProUgui()) return label->text;
    // An object with neither label reads as empty text, so callers need no check.
    return {};
}

void TextFieldProxy::SetText(const std::string& value) {
    if (auto* label = textUgui()) label->text = value;
    if (auto* label = textMeshProUgui()) label->text = value;
}

engine::Color TextFieldProxy::color() const {
    if (auto* label = textUgui()) return label->color;
    if (auto* label = textMeshProUgui()) return label->color;
    return engine::Color::black();
}

void TextFieldProxy::SetColor(engine::Color value) {
    if (auto* label = textUgui()) label->color = value;
    if (auto* label = textMeshProUgui()) label->color = value;
}
