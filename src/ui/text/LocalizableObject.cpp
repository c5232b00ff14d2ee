/*
 * Puts localised texts on labels, once at Start and again each time Localizer announces a locale.
 * The base class manages the subscription between Awake and OnDestroy; the two subclasses differ
 * in how they find their label.
 */
#include "ui/text/LocalizableObject.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "render/ui/Label.h"
#include "ui/text/ITextField.h"
#include "ui/text/Localizer.h"
#include "ui/text/TextFields.h"

std::string LocalizableObject::valueLocalized() const { return Localizer::Get(m_LocaleKey); }

// The member pointer dispatches virtually, so each kind refreshes its own label.
void LocalizableObject::Awake() {
    localeAdded_ = Localizer::m_EventLocaleAdded.Add(this, &LocalizableObject::ApplyLocalization);
}

void LocalizableObject::OnDestroy() { localeAdded_.Disconnect(); }

void LocalizableTextField::Start() { ApplyLocalization(); }

void LocalizableTextField::ApplyLocalization() {
    // The field is looked up on every refresh, not stored, so one added later is found the next
    // time.
    auto* field = GetComponent<ITextField>();
    if (field == nullptr) {
        engine::Log::Warning("LocalizableTextField on " + name() + " has no text field for " + m_LocaleKey);
        return;
    }
    // The text is fetched anew, so it comes from the locale installed now.
    field->SetText(valueLocalized());
}

void LocalizableTextFieldTMP::Start() { ApplyLocalization(); }

void LocalizableTextFieldTMP::ApplyLocalization() {
    auto* label = FindRichTextLabel(gameObject());
    if (label == nullptr) {
        engine::Log::Warning("LocalizableTextFieldTMP on " + name() + " has no rich-text label for " + m_LocaleKey);
        return;
    }
    label->text = valueLocalized();
}
