#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/ui/Label.h"
#include "ui/text/ITextField.h"

// One text field over whichever label kinds its object has, looked up at creation.
// Reads prefer the basic label; writes go to every label present.
class TextFieldProxy final : public engine::Component, public ITextField {
public:
    std::string text() const override;
    void SetText(const std::string& value) override;
    engine::Color color() const override;  // opaque black without a label
    void SetColor(engine::Color value) override;

    uikit::Label* textUgui() const { return textUgui_.get(); }
    uikit::Label* textMeshProUgui() const { return textMeshProUgui_.get(); }

protected:
    void Awake() override;

private:
    engine::Handle<uikit::Label> textUgui_;
    engine::Handle<uikit::Label> textMeshProUgui_;
};
