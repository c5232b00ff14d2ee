/*
 * Runs a list of presenters as one. Show and Hide start each entry with a callback that leads back
 * here, and the whole finishes when a callback, or the check after the start loop, finds no entry
 * busy. A hide then reports at once, while a show reports after two frame ends.
 */
#include "ui/presenters/PresenterParallel.h"

#include <functional>

#include "engine/Routine.h"

namespace Zentro::UIKit {

namespace {

// A free function so the coroutine frame owns the callback, whatever happens to the
// presenter meanwhile.
engine::Routine CallAfterTwoFrameEnds(PresenterCallback callback) {
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    if (callback) callback();
}

}  // namespace

void PresenterParallel::Show(PresenterCallback onShown) {
    m_InProgress = true;
    m_OnShown = std::move(onShown);
    // Drops an earlier show's callback that is still waiting for its frame ends, so it cannot
    // arrive during this run. Hide does the same.
    deferredShown_.Stop();
    engine::Handle<PresenterParallel> self(this);
    StartEntries([self](PresenterBehaviour& entry) {
        entry.Show([self] {
            if (self) self->OnEntryShown();
        });
    });
    // Needed when the entries finished inside the loop or the list is empty, as no later callback
    // would then end the run.
    OnEntryShown();
}

void PresenterParallel::Hide(PresenterCallback onHidden) {
    m_InProgress = true;
    m_OnHidden = std::move(onHidden);
    deferredShown_.Stop();
    engine::Handle<PresenterParallel> self(this);
    StartEntries([self](PresenterBehaviour& entry) {
        entry.Hide([self] {
            if (self) self->OnEntryHidden();
        });
    });
    OnEntryHidden();
}

void PresenterParallel::StartEntries(const std::function<void(PresenterBehaviour&)>& start) {
    // An entry that finishes at once must not end the whole before the later entries
    // have started; the caller checks once more after the loop.
    starting_ = true;
    for (const auto& entry : m_Presenters) {
        if (PresenterBehaviour* presenter = entry.get()) start(*presenter);
    }
    starting_ = false;
}

void PresenterParallel::Break(bool complete) {
    for (const auto& entry : m_Presenters) {
        // With complete set, the entries' own callbacks lead back to OnEntryShown or
        // OnEntryHidden, which finish the whole.
        if (PresenterBehaviour* presenter = entry.get()) presenter->Break(complete);
    }
}

bool PresenterParallel::AnyEntryInProgress() const {
    for (const auto& entry : m_Presenters) {
        if (const PresenterBehaviour* presenter = entry.get(); presenter && presenter->inProgress()) return true;
    }
    return false;
}

void PresenterParallel::OnEntryShown() {
    if (starting_ || !m_InProgress || AnyEntryInProgress()) return;
    // Cleared first, so the whole ends only once per run; inProgress() is therefore already false
    // while the callback waits for its two frame ends.
    m_InProgress = false;
    PresenterCallback callback = std::move(m_OnShown);
    m_OnShown = nullptr;
    deferredShown_ = engine::RoutineRunner::Current().Start(CallAfterTwoFrameEnds(std::move(callback)));
}

void PresenterParallel::OnEntryHidden() {
    if (starting_ || !m_InProgress || AnyEntryInProgress()) return;
    m_InProgress = false;
    PresenterCallback callback = std::move(m_OnHidden);
    // Emptied before the call, because the callback may start another hide and store a new one.
    m_OnHidden = nullptr;
    if (callback) callback();
}

// Keeps a screen deactivated midway from staying busy; entry callbacks that arrive later find the
// flag down and do nothing.
void PresenterParallel::OnDisable() { m_InProgress = false; }

}  // namespace Zentro::UIKit
