#pragma once

#include <functional>

namespace Zentro::UIKit {

using PresenterCallback = std::function<void()>;

// How a screen is shown and hidden: the presenter animates and calls back when done.
// A screen ignores presses while its presenter reports inProgress. Starting a show
// or hide drops the one in flight, so only the last call's callback runs.
class IPresenter {
public:
    virtual ~IPresenter() = default;

    virtual bool inProgress() const = 0;
    // The callback may be empty.
    virtual void Show(PresenterCallback onShown) = 0;
    virtual void Hide(PresenterCallback onHidden) = 0;
    // complete: jump to the end, so the running callback runs; otherwise stop where it
    // is and run none.
    virtual void Break(bool complete) = 0;
};

}  // namespace Zentro::UIKit
