#pragma once

namespace Zentro::Analytics {

// An event object that can also report itself to the attribution service.
class IAdjustEvent {
public:
    virtual ~IAdjustEvent() = default;
    virtual void Send() = 0;
};

}  // namespace Zentro::Analytics
