#pragma once

#include <functional>
#include <map>
#include <string>

namespace sdk {

struct MessagingMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

// The messaging service. A token listener gets this install's registration token
// through the main-thread queue soon after it registers; messages arrive only when
// something calls Deliver (tools and tests: there is no push channel on a desktop).
class Messaging {
public:
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const MessagingMessage&)>;

    static int AddTokenReceivedListener(TokenListener listener);
    static int AddMessageReceivedListener(MessageListener listener);
    static void RemoveListener(int id);
    static void RemoveAllListeners();

    // Hands `message` to every message listener on the main thread.
    static void Deliver(MessagingMessage message);
    static std::string Token();
};

}  // namespace sdk
