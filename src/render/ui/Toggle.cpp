/*
 * Keeps a switch's value, its graphic and its group in step. SetIsOn stores the value before it
 * touches the group or notifies, so by the time another toggle reports off, this one already
 * counts as on.
 */
#include "render/ui/Toggle.h"

#include <algorithm>

namespace uikit {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Keeps a handler that sets the same value again from notifying in a loop.
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    if (on && group_) group_->TurnOthersOff(*this);
    if (notify) onValueChanged(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        if (isOn_) group->TurnOthersOff(*this);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    // Only clicks are refused here; SetIsOn(false) from code can still leave a group with none on.
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

Toggle* ToggleGroup::activeToggle() const {
    for (const auto& t : toggles_) {
        if (t && t->isOn()) return t.get();
    }
    return nullptr;
}

void ToggleGroup::Register(Toggle& toggle) { toggles_.emplace_back(&toggle); }

void ToggleGroup::Unregister(Toggle& toggle) {
    // Also clears out handles whose toggle is gone.
    std::erase_if(toggles_, [&](const engine::Handle<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle& on) {
    // A copy: turning one off notifies code that may regroup toggles.
    auto toggles = toggles_;
    for (auto& t : toggles) {
        if (t && t.get() != &on) t->SetIsOn(false);
    }
}

}  // namespace uikit
