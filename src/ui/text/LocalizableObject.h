#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Connection.h"

// A component showing the text of a localisation key; it refreshes itself whenever
// a locale is installed.
class LocalizableObject : public engine::Component {
public:
    explicit LocalizableObject(std::string localeKey = {}) : m_LocaleKey(std::move(localeKey)) {}

    std::string m_LocaleKey;

    const std::string& key() const { return m_LocaleKey; }
    std::string valueLocalized() const;
    virtual void ApplyLocalization() {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::ScopedConnection localeAdded_;
};

// Writes the key's text into the ITextField on the same object.
class LocalizableTextField final : public LocalizableObject {
public:
    using LocalizableObject::LocalizableObject;
    void ApplyLocalization() override;

protected:
    void Start() override;
};

// Writes the key's text into the rich-text label on the same object.
class LocalizableTextFieldTMP final : public LocalizableObject {
public:
    using LocalizableObject::LocalizableObject;
    void ApplyLocalization() override;

protected:
    void Start() override;
};
