#pragma once

#include <memory>
#include <type_traits>

#include "engine/Handle.h"
#include "ui/presenters/IPresenter.h"
#include "ui/presenters/PresenterBehaviour.h"

namespace Zentro::UIKit {

// A screen's reference to its presenter: either a presenter component (held weakly,
// so it reads as none once that component is destroyed) or a plain presenter the
// reference owns, such as a PresenterDefault.
class PresenterRef {
public:
    PresenterRef() = default;
    PresenterRef(std::nullptr_t) {}
    PresenterRef(PresenterBehaviour* component) : component_(component) {}
    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, IPresenter*>>>
    PresenterRef(std::shared_ptr<T> owned) : owned_(std::move(owned)) {}

    IPresenter* get() const {
        if (owned_) return owned_.get();
        return component_.get();
    }
    IPresenter* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Handle<PresenterBehaviour> component_;
    std::shared_ptr<IPresenter> owned_;
};

}  // namespace Zentro::UIKit
