#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/ui/Button.h"
#include "render/ui/RectTransform.h"

// The ad-mediation stand-in's own consent form, shown while the service asks for it:
// agree, or close the form without an answer.
class ConsentFormOverlay final : public engine::Component {
public:
    engine::Handle<engine::GameObject> content;
    engine::Handle<uikit::Button> buttonAgree;
    engine::Handle<uikit::Button> buttonClose;

    bool isVisible() const;
    void OnAgreeClicked();
    void OnCloseClicked();

protected:
    void Update() override;
};

ConsentFormOverlay* BuildConsentFormOverlay(uikit::RectTransform* parent);
