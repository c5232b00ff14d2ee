/*
 * Checks what callers of Action depend on: when two actions compare equal, when one counts as
 * missing, and what a call reaches. Equality is tested with a table of pairs built from lambdas,
 * free functions and an object with one of its members. Calls are tested by their side effects on
 * a listener, a global counter and a captured string. The counter is shared by the process, so the
 * calling test zeroes it first.
 */
#include "frame/Action.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Zentro::Action;

int freeCalls = 0;
void FreeListener() { ++freeCalls; }
void OtherFreeListener() {}

struct Listener {
    void OnEvent() { ++calls; }
    void OnOther() {}
    void Peek() const { ++peeks; }
    int calls = 0;
    mutable int peeks = 0;
};

TEST(ActionTest, IdentityFollowsWhatTheActionWasMadeFrom) {
    Listener first;
    Listener second;
    auto lambda = [] {};
    Action<> fromLambda(lambda);
    // Copies share one identity, while wrapping the same lambda object again gives a new one, so
    // this must copy fromLambda and not wrap lambda a second time.
    Action<> copyOfLambda = fromLambda;

    struct Case {
        const char* what;
        Action<> a;
        Action<> b;
        bool equal;
    };
    const Case cases[] = {
        {"copies of one lambda action", fromLambda, copyOfLambda, true},
        {"two actions of one lambda object", fromLambda, Action<>(lambda), false},
        {"the same free function", Action<>(&FreeListener), Action<>(&FreeListener), true},
        {"different free functions", Action<>(&FreeListener), Action<>(&OtherFreeListener), false},
        {"the same object and member", Action<>(&first, &Listener::OnEvent), Action<>(&first, &Listener::OnEvent), true},
        {"the same member of another object", Action<>(&first, &Listener::OnEvent),
         Action<>(&second, &Listener::OnEvent), false},
        {"another member of the same object", Action<>(&first, &Listener::OnEvent),
         Action<>(&first, &Listener::OnOther), false},
        {"a const member", Action<>(&first, &Listener::Peek), Action<>(&first, &Listener::Peek), true},
        {"two missing actions", Action<>(), Action<>(static_cast<void (*)()>(nullptr)), true},
        {"missing and present", Action<>(), fromLambda, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.what;
}

TEST(ActionTest, CallsWhatItWasMadeFrom) {
    Listener listener;
    freeCalls = 0;
    std::string received;

    Action<>{&listener, &Listener::OnEvent}();
    Action<>{&listener, &Listener::Peek}();
    Action<>{&FreeListener}();
    Action<const std::string&>([&](const std::string& text) { received = text; })("APP_READY");

    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.peeks, 1);
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(received, "APP_READY");
    EXPECT_FALSE(static_cast<bool>(Action<>()));
    // A null object makes the action missing even though the member is real, just as an empty
    // std::function does below, so callers can test an action before calling it.
    EXPECT_FALSE(static_cast<bool>(Action<>(static_cast<Listener*>(nullptr), &Listener::OnEvent)));
    EXPECT_FALSE(static_cast<bool>(Action<>(std::function<void()>())));
}

}  // namespace
