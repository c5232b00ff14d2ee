#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebResponse {
    long statusCode = 0;  // 0 when no answer arrived
    std::string text;     // the body, as received
    std::string error;    // empty on success
    bool isNetworkError = false;  // no answer: refused, unreachable, timed out, offline
    bool isHttpError = false;     // an answer with a status of 400 or more
};

using WebForm = std::vector<std::pair<std::string, std::string>>;

// One request in flight. Cancelling is safe from the main thread at any time: a
// cancelled request's completion never runs, even when its answer was already queued.
class WebRequestHandle {
public:
    struct State;

    WebRequestHandle() = default;
    explicit WebRequestHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void Cancel();
    // The completion ran or the request was cancelled.
    bool IsDone() const;
    bool IsValid() const { return state_ != nullptr; }

private:
    std::shared_ptr<State> state_;
};

// Web requests over libcurl, run on one worker thread. Completions are delivered on
// the main thread through MainThreadQueue, so they run only when that queue runs.
// With Device's offline override on, a request fails at once with a network error.
class WebRequest {
public:
    using Completion = std::function<void(const WebResponse&)>;

    static constexpr long kDefaultTimeoutMilliseconds = 30000;
    // Larger answers are cut off as a network error rather than filling memory.
    static constexpr size_t kMaximumBodyBytes = 16 * 1024 * 1024;

    static WebRequestHandle Get(const std::string& url, Completion completion);
    // POST with an application/x-www-form-urlencoded body.
    static WebRequestHandle Post(const std::string& url, const WebForm& form, Completion completion);

    // key=value pairs joined by '&', each escaped: unreserved characters kept, a blank
    // as '+', everything else as %XX of its UTF-8 bytes.
    static std::string EncodeForm(const WebForm& form);
    static std::string EscapeFormComponent(const std::string& text);

    // Applies to requests started afterwards.
    static void SetTimeoutMilliseconds(long milliseconds);

    // Cancels every request and joins the worker; no completion runs after it returns.
    // A later request starts a fresh worker.
    static void Shutdown();
};

}  // namespace engine
