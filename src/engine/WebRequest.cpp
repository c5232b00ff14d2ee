/*
 * Runs HTTP requests on a background thread and hands each answer back through the main-thread
 * queue. Get and Post fill a shared State, and Begin stamps it with the timeout and epoch, then
 * either queues an offline answer or gives it to the worker. The worker turns each State into a
 * curl transfer, and a finished transfer becomes a WebResponse whose queued task calls
 * State::Complete. Cancelling and shutting down race with that path, so Complete checks the done
 * and cancelled flags and the epoch before it runs anything.
 */
#include "engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace engine {

namespace {

std::atomic<long> gTimeoutMilliseconds{WebRequest::kDefaultTimeoutMilliseconds};
// Bumped by Shutdown; an answer from an earlier epoch is never delivered.
std::atomic<uint64_t> gEpoch{0};

}  // namespace

// Shared by the caller's handle, the worker and the queued delivery. The plain fields are written
// before Begin hands the state over and only read afterwards, so they need no lock.
struct WebRequestHandle::State {
    std::string url;
    bool post = false;
    std::string body;
    long timeoutMilliseconds = WebRequest::kDefaultTimeoutMilliseconds;
    uint64_t epoch = 0;

    std::atomic<bool> cancelled{false};
    std::mutex mutex;  // completion, done
    WebRequest::Completion completion;
    bool done = false;

    void Complete(const WebResponse& response) {
        WebRequest::Completion run;
        {
            std::lock_guard lock(mutex);
            if (done || cancelled || epoch != gEpoch.load()) return;
            done = true;
            run = std::move(completion);
        }
        // Called with the mutex released, so a completion may call IsDone or Cancel on its own
        // handle without deadlocking. IsDone already answers true by then.
        if (run) run(response);
    }

    void Abandon() {
        // Atomic and set before the lock is taken, so the worker can test it without the mutex.
        cancelled = true;
        // Declared before the lock, so it is destroyed after the unlock: destructors of whatever
        // the completion captured never run while the mutex is held.
        WebRequest::Completion dropped;
        std::lock_guard lock(mutex);
        done = true;
        dropped = std::move(completion);
    }
};

namespace {

using StatePtr = std::shared_ptr<WebRequestHandle::State>;

void Deliver(const StatePtr& state, WebResponse response) {
    MainThreadQueue::Instance().Enqueue([state, response = std::move(response)] { state->Complete(response); });
}

struct Transfer {
    StatePtr state;
    std::string received;
    bool tooLarge = false;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t ReceiveBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // An answer of exactly 16777216 bytes still passes; one byte more sets tooLarge, which lets
    // ResponseOf explain the failure in place of curl's generic write error.
    if (transfer->received.size() + bytes > WebRequest::kMaximumBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer->received.append(data, bytes);
    return bytes;
}

WebResponse ResponseOf(CURL* easy, CURLcode result, const Transfer& transfer) {
    WebResponse response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    if (result != CURLE_OK) {
        response.isNetworkError = true;
        if (transfer.tooLarge) {
            response.error = "the answer is larger than " + std::to_string(WebRequest::kMaximumBodyBytes) + " bytes";
        } else {
            // curl does not fill the buffer for every failure; it starts zeroed, so an empty one
            // falls back to the generic text for the code.
            response.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(result);
        }
        return response;
    }
    response.text = transfer.received;
    // A 404, for example, keeps its body in text and leaves isNetworkError false, since the
    // transfer itself succeeded.
    if (response.statusCode >= 400) {
        response.isHttpError = true;
        response.error = "HTTP error " + std::to_string(response.statusCode);
    }
    return response;
}

// One thread driving every transfer through a curl multi handle, so a cancel or a new
// request wakes it at once instead of waiting for a transfer to end.
class Worker {
public:
    // The thread starts in the constructor's body, once all members are initialized, because Run
    // uses members declared after thread_.
    Worker() : multi_(curl_multi_init()) { thread_ = std::thread([this] { Run(); }); }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        // Requests added after the worker's last swap were never started. With the thread joined,
        // the list can be read without the lock.
        for (const auto& state : incoming_) state->Abandon();
        curl_multi_cleanup(multi_);
    }

    void Add(StatePtr state) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(state));
        }
        // A wakeup sent while the worker is not polling is remembered and ends its next poll at
        // once, so a request added mid-loop does not wait.
        curl_multi_wakeup(multi_);
    }

    void Wake() { curl_multi_wakeup(multi_); }

private:
    void Run() {
        while (true) {
            std::vector<StatePtr> arrived;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                arrived.swap(incoming_);
            }
            for (auto& state : arrived) Start(std::move(state));
            int running = 0;
            curl_multi_perform(multi_, &running);
            CollectFinished();
            DropCancelled();
            // Sleeps until there is socket activity, a curl timer or a wakeup, for at most a
            // second.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        while (!active_.empty()) Remove(active_.begin()->first, true);
    }

    void Start(StatePtr state) {
        if (state->cancelled) return;
        CURL* easy = curl_easy_init();
        auto transfer = std::make_unique<Transfer>();
        transfer->state = std::move(state);
        const auto& request = *transfer->state;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMilliseconds);
        // Connecting gets at most 10 seconds of the total: 30000 gives 10000, while a timeout of
        // 4000 stays 4000.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(request.timeoutMilliseconds, 10000L));
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "turnstack");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ReceiveBody);
        // curl keeps this raw pointer and the error buffer's. Moving the unique_ptr into active_
        // leaves the Transfer at the same address, so both stay valid until Remove.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        if (request.post) {
            // Without this curl waits for a "100 Continue" that many small servers never send.
            transfer->headers = curl_slist_append(nullptr, "Expect:");
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise
            // curl would measure the body with strlen.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        }
        curl_multi_add_handle(multi_, easy);
        active_.emplace(easy, std::move(transfer));
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            auto& transfer = *active_.at(easy);
            // Built before Remove, which frees the easy handle and the transfer that the response
            // is read from.
            Deliver(transfer.state, ResponseOf(easy, message->data.result, transfer));
            Remove(easy, false);
        }
    }

    void DropCancelled() {
        // Gathered first, because Remove erases from active_ and would invalidate the loop's
        // iterator.
        std::vector<CURL*> cancelled;
        for (const auto& [easy, transfer] : active_) {
            if (transfer->state->cancelled) cancelled.push_back(easy);
        }
        for (CURL* easy : cancelled) Remove(easy, true);
    }

    // The order matters: curl uses the header list and the Transfer's buffers without copying
    // them, so the easy handle goes before either is freed.
    void Remove(CURL* easy, bool abandon) {
        auto it = active_.find(easy);
        if (abandon) it->second->state->Abandon();
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(it->second->headers);
        active_.erase(it);
    }

    CURLM* multi_;
    std::thread thread_;
    std::mutex mutex_;  // incoming_, stopping_
    std::vector<StatePtr> incoming_;
    bool stopping_ = false;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

// Joins the worker when the program ends, so no thread outlives main().
class WorkerOwner {
public:
    WorkerOwner() {
        // Constructed first, the queue is destroyed after us: the worker can never
        // deliver into a queue that is gone.
        MainThreadQueue::Instance();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }
    ~WorkerOwner() { Reset(); }

    void Add(StatePtr state) {
        std::lock_guard lock(mutex_);
        if (!worker_) worker_ = std::make_unique<Worker>();
        worker_->Add(std::move(state));
    }

    void Wake() {
        std::lock_guard lock(mutex_);
        if (worker_) worker_->Wake();
    }

    void Reset() {
        std::lock_guard lock(mutex_);
        // Raised before the join, so answers already queued, or delivered while the worker winds
        // down, carry an old epoch and Complete drops them.
        ++gEpoch;
        worker_.reset();
    }

private:
    std::mutex mutex_;
    std::unique_ptr<Worker> worker_;
};

WorkerOwner& Owner() {
    static WorkerOwner owner;
    return owner;
}

WebRequestHandle Begin(StatePtr state, WebRequest::Completion completion) {
    state->completion = std::move(completion);
    state->timeoutMilliseconds = gTimeoutMilliseconds.load();
    state->epoch = gEpoch.load();
    if (Device::Instance().IsOffline()) {
        WebResponse offline;
        offline.isNetworkError = true;
        offline.error = "offline: the device has no network";
        // Goes through the queue like any other answer, so the caller has its handle before the
        // completion runs.
        Deliver(state, std::move(offline));
    } else {
        Owner().Add(state);
    }
    return WebRequestHandle(std::move(state));
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '*';
}

}  // namespace

void WebRequestHandle::Cancel() {
    if (!state_) return;
    state_->Abandon();
    Owner().Wake();
}

bool WebRequestHandle::IsDone() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

WebRequestHandle WebRequest::Get(const std::string& url, Completion completion) {
    auto state = std::make_shared<WebRequestHandle::State>();
    state->url = url;
    return Begin(std::move(state), std::move(completion));
}

WebRequestHandle WebRequest::Post(const std::string& url, const WebForm& form, Completion completion) {
    auto state = std::make_shared<WebRequestHandle::State>();
    state->url = url;
    state->post = true;
    state->body = EncodeForm(form);
    return Begin(std::move(state), std::move(completion));
}

std::string WebRequest::EscapeFormComponent(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Unsigned, so bytes above 127 format as two digits: "é" in UTF-8 becomes %C3%A9.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            escaped += static_cast<char>(c);
        } else if (c == ' ') {
            escaped += '+';
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::string WebRequest::EncodeForm(const WebForm& form) {
    std::string body;
    for (const auto& [key, value] : form) {
        // Every pair adds at least '=', so body is empty only before the first. {a, "1 2"}, {b,
        // "x&y"} gives a=1+2&b=x%26y.
        if (!body.empty()) body += '&';
        body += EscapeFormComponent(key) + '=' + EscapeFormComponent(value);
    }
    return body;
}

// Zero would mean no time limit to curl, so zero and negative values become 1.
void WebRequest::SetTimeoutMilliseconds(long milliseconds) { gTimeoutMilliseconds = std::max(1L, milliseconds); }

void WebRequest::Shutdown() { Owner().Reset(); }

}  // namespace engine
