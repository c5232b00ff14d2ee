#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Handle.h"
#include "render/ui/Selectable.h"

namespace uikit {

class ToggleGroup;

// A switch: a click flips isOn; the graphic (a check mark, say) shows only when on.
class Toggle final : public Selectable {
public:
    engine::Event<void(bool)> onValueChanged;
    engine::Handle<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Changing the value from code notifies too, unless told not to.
    void SetIsOn(bool on, bool notify = true);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_.get(); }

    void OnPointerClick(const PointerEventData&) override;

protected:
    void Awake() override;
    // The graphic may be assigned after creation; keep it in step every frame.
    void Update() override {
        Selectable::Update();
        ShowGraphic();
    }
    void OnDestroy() override { SetGroup(nullptr); }

private:
    void ShowGraphic();

    bool isOn_ = false;
    engine::Handle<ToggleGroup> group_;
};

// At most one of its toggles is on; with allowSwitchOff false, clicking the one
// that is on leaves it on.
class ToggleGroup final : public engine::Component {
public:
    bool allowSwitchOff = false;

    Toggle* activeToggle() const;
    const std::vector<engine::Handle<Toggle>>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void TurnOthersOff(Toggle& on);

    std::vector<engine::Handle<Toggle>> toggles_;
};

}  // namespace uikit
