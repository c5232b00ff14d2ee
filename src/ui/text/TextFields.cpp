/*
 * Finds an object's label by its richText flag and builds two text fields on that, one for each
 * setting of the flag. The fields store nothing: each call searches the object again, reads fall
 * back to a default without a matching label, and writes then do nothing.
 */
#include "ui/text/TextFields.h"

#include "engine/GameObject.h"

namespace {

uikit::Label* FindLabel(const engine::GameObject* object, bool richText) {
    if (object == nullptr) return nullptr;
    for (uikit::Label* label : object->GetComponents<uikit::Label>()) {
        // The first match wins when several labels share the setting. The flag is read at each
        // search, so changing it moves the label from one finder to the other.
        if (label->richText == richText) return label;
    }
    return nullptr;
}

std::string TextOf(const uikit::Label* label) { return label ? label->text : std::string(); }
// The same fallback colour as TextFieldProxy uses without a label.
engine::Color ColorOf(const uikit::Label* label) { return label ? label->color : engine::Color::black(); }

}  // namespace

uikit::Label* FindBasicLabel(const engine::GameObject* object) { return FindLabel(object, false); }
uikit::Label* FindRichTextLabel(const engine::GameObject* object) { return FindLabel(object, true); }

std::string TextFieldUGUI::text() const { return TextOf(FindBasicLabel(gameObject())); }
void TextFieldUGUI::SetText(const std::string& value) {
    if (auto* label = FindBasicLabel(gameObject())) label->text = value;
}
engine::Color TextFieldUGUI::color() const { return ColorOf(FindBasicLabel(gameObject())); }
void TextFieldUGUI::SetColor(engine::Color value) {
    if (auto* label = FindBasicLabel(gameObject())) label->color = value;
}

std::string TextFieldTMProUGUI::text() const { return TextOf(FindRichTextLabel(gameObject())); }
void TextFieldTMProUGUI::SetText(const std::string& value) {
    if (auto* label = FindRichTextLabel(gameObject())) label->text = value;
}
engine::Color TextFieldTMProUGUI::color() const { return ColorOf(FindRichTextLabel(gameObject())); }
void TextFieldTMProUGUI::SetColor(engine::Color value) {
    if (auto* label = FindRichTextLabel(gameObject())) label->color = value;
}
