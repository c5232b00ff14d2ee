#pragma once

// Numbers the starts of the app, overall and per local day. Counts once per process,
// at the first read.
class SessionCounter {
public:
    static constexpr const char* KEY_SESSION_ID = "SessionCounter.sessionID";
    static constexpr const char* LAST_DAY = "SessionCounter.LAST_DAY";
    static constexpr const char* LAST_SESSION = "SessionCounter.LAST_SESSION";

    SessionCounter() = delete;

    // 1 on the first start of the app.
    static int sessionId();
    // 1 on the first start of the current local day.
    static int sessionNumberToday();

    // The next read counts again, as a new process would (tests).
    static void ResetRunState();
};
