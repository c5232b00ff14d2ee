#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "frame/Action.h"

namespace Zentro::Ads {

// A multicast list of callbacks for one request: added and removed by identity (the
// same action added twice runs twice; Remove takes its latest registration), and
// taken out whole when the request ends so that nothing in it can run twice.
class CallbackList {
public:
    using Callback = Action<>;

    void Add(const Callback& callback) {
        if (callback) callbacks_.push_back(callback);
    }
    void Remove(const Callback& callback) {
        auto found = std::find(callbacks_.rbegin(), callbacks_.rend(), callback);
        if (found != callbacks_.rend()) callbacks_.erase(std::next(found).base());
    }
    CallbackList& operator+=(const Callback& callback) {
        Add(callback);
        return *this;
    }
    CallbackList& operator-=(const Callback& callback) {
        Remove(callback);
        return *this;
    }

    void Clear() { callbacks_.clear(); }
    bool empty() const { return callbacks_.empty(); }
    size_t size() const { return callbacks_.size(); }
    std::vector<Callback> Take() { return std::exchange(callbacks_, {}); }

private:
    std::vector<Callback> callbacks_;
};

}  // namespace Zentro::Ads
