#pragma once

#include <functional>
#include <vector>

#include "engine/Handle.h"
#include "engine/RoutineRunner.h"
#include "ui/presenters/PresenterBehaviour.h"

namespace Zentro::UIKit {

// Runs several presenters together and calls back once, when the last has finished.
// Empty (or destroyed) entries are skipped; with no entry left the call completes as
// if every entry had finished at once.
class PresenterParallel final : public PresenterBehaviour {
public:
    std::vector<engine::Handle<PresenterBehaviour>> m_Presenters;

    bool inProgress() const override { return m_InProgress; }
    void Show(PresenterCallback onShown) override;
    void Hide(PresenterCallback onHidden) override;
    void Break(bool complete) override;

protected:
    void OnDisable() override;

private:
    void OnEntryShown();
    void OnEntryHidden();
    bool AnyEntryInProgress() const;
    void StartEntries(const std::function<void(PresenterBehaviour&)>& start);

    PresenterCallback m_OnShown;
    PresenterCallback m_OnHidden;
    bool m_InProgress = false;
    bool starting_ = false;
    // The deferred show callback; runs on the engine's runner, not this object's, so it
    // still arrives when the screen is deactivated in between.
    engine::RoutineHandle deferredShown_;
};

}  // namespace Zentro::UIKit
