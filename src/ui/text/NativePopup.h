#pragma once

#include <functional>
#include <string>

// The platform's message box. No dialog exists on desktop: the request is logged and
// its callbacks kept, never called.
class NativePopup {
public:
    using Action = std::function<void()>;

    static void ShowMessage(const std::string& title, const std::string& message, const std::string& yes,
                            Action actionYes);
    static void ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                           const std::string& no, Action actionYes, Action actionNo);

    static Action onPressedYes;
    static Action onPressedNo;
};
