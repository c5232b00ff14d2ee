/*
 * Exercises WebRequest end to end against a real socket server on the loopback interface. A test
 * starts a LocalServer with a handler, issues a request, waits until something is pending in
 * MainThreadQueue, and then runs that queue itself, so the test thread plays the main thread.
 * Holding the server's answers keeps a transfer in flight for the cancel and shutdown cases. The
 * queue and the Device offline switch are process-wide, so the fixture resets them around each
 * test that uses it.
 */
#include "engine/WebRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Device.h"
#include "engine/MainThreadQueue.h"

namespace engine {
namespace {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string headers;  // lower-cased header block
    std::string body;
};

struct Answer {
    // The declared constructor lets handlers write Answer{200, "ok"} and leave out the extra
    // headers.
    Answer(int status, std::string body, std::string extraHeaders = {})
        : status(status), body(std::move(body)), extraHeaders(std::move(extraHeaders)) {}
    int status;
    std::string body;
    // Spliced in just before the blank line that ends the reply's header block, so each header
    // here must bring its own "\r\n", as in "Location: /new\r\n".
    std::string extraHeaders;
};

// A tiny HTTP/1.1 server on a loopback port: one connection at a time, one request
// per connection. Answers can be held back to keep a request in flight.
class LocalServer {
public:
    using Handler = std::function<Answer(const ReceivedRequest&)>;

    explicit LocalServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The port stays zero, which asks the kernel for any free one. Tests therefore need no
        // fixed port number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        // After the bind, getsockname overwrites the address with the port the kernel chose, which
        // Url() needs.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because Serve() uses the listener at once and port_ must be set before
        // other code can ask for a URL.
        thread_ = std::thread([this] { Serve(); });
    }

    ~LocalServer() {
        // The serving thread may be parked in Handle() on a held answer, so it is let go first;
        // otherwise the join below could wait forever.
        Release();
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // Joins before the members are destroyed, since Serve() and Handle() use them until accept
        // fails on the closed listener.
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Must be called before the request is made. A held request is still read, passed to the
    // handler and recorded; only its reply waits.
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

    // Waits until `count` requests have arrived (or a generous deadline passes).
    std::vector<ReceivedRequest> WaitForRequests(size_t count) {
        // Returns a copy taken under the lock. After a timeout the copy is shorter than asked for,
        // so a caller that indexes it should check the size first.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= count; });
        return received_;
    }

    size_t RequestCount() {
        std::lock_guard lock(mutex_);
        return received_.size();
    }

    // Waits until the client hung up on a held request.
    bool WaitForHangUp() {
        // Hang-ups are counted only while an answer is held, so call Hold() before sending the
        // request.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return hangUps_ > 0; });
    }

private:
    void Serve() {
        while (true) {
            int connection = ::accept(listener_, nullptr, nullptr);
            // A failing accept is the way out of the loop, and the destructor brings it about by
            // shutting the listener down.
            if (connection < 0) return;
            Handle(connection);
            ::close(connection);
        }
    }

    void Handle(int connection) {
        std::string data;
        size_t headerEnd;
        char buffer[4096];
        // TCP may split the header block anywhere, so the whole buffer is searched again after
        // each read until the blank line turns up.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        ReceivedRequest request = Parse(data.substr(0, headerEnd));
        size_t contentLength = 0;
        if (auto at = request.headers.find("content-length:"); at != std::string::npos) {
            // The name with its colon is 15 characters long. stoul skips the space after it and
            // stops at the line's end, so "content-length: 28\r\n" gives 28.
            contentLength = std::stoul(request.headers.substr(at + 15));
        }
        // The read that completed the headers may already contain some or all of the body; the
        // loop below fetches only the rest.
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < contentLength) {
            ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.body.append(buffer, static_cast<size_t>(n));
        }
        Answer answer = handler_(request);
        {
            std::unique_lock lock(mutex_);
            // Recorded before the reply is sent, so a client that has its answer can rely on the
            // request being in the list.
            received_.push_back(request);
            changed_.notify_all();
            // A hang-up does not signal the condition variable, so the wait wakes every 5 ms to
            // look at the socket. The wait also gives up the mutex, which lets Release() and the
            // waiting test in.
            while (held_) {
                changed_.wait_for(lock, std::chrono::milliseconds(5));
                if (PeerClosed(connection)) {
                    ++hangUps_;
                    changed_.notify_all();
                    return;
                }
            }
        }
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " Status\r\nContent-Length: " +
                            std::to_string(answer.body.size()) + "\r\nConnection: close\r\n" + answer.extraHeaders +
                            "\r\n" + answer.body;
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    static bool PeerClosed(int connection) {
        char byte;
        // Zero means the peer closed its side. An idle open connection gives -1 instead of
        // blocking, and peeking leaves any byte in place.
        return ::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    static ReceivedRequest Parse(const std::string& head) {
        ReceivedRequest request;
        size_t lineEnd = head.find("\r\n");
        std::string line = head.substr(0, lineEnd);
        request.method = line.substr(0, line.find(' '));
        // For "GET /old HTTP/1.1" the first space is at 3, so the path starts at 4; the next space
        // is at 8, which gives four characters, "/old".
        size_t pathStart = line.find(' ') + 1;
        request.path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
        request.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
        // Lower-casing lets callers search for header names without regard to case, but it changes
        // the values too. The unsigned cast is needed because tolower is undefined for negative
        // char values.
        for (char& c : request.headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return request;
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Guards received_, held_ and hangUps_, which the serving thread and the test thread share.
    std::mutex mutex_;
    // One variable serves several conditions, hence notify_all and a re-check of the condition
    // after each wake-up.
    std::condition_variable changed_;
    std::vector<ReceivedRequest> received_;
    bool held_ = false;
    int hangUps_ = 0;
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::Instance().Clear();
        Device::Instance().SetOffline(false);
    }
    void TearDown() override {
        // Completions capture locals of the test body, which are gone by now. Requests are
        // cancelled first, then whatever is left in the queue is dropped unrun.
        WebRequest::Shutdown();
        MainThreadQueue::Instance().Clear();
        Device::Instance().SetOffline(false);
    }

    // Waits for the worker to hand something to the main thread, without running it.
    static bool WaitForDelivery() {
        // Polls the pending count, so an entry from any source ends the wait, not just a web
        // answer.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (MainThreadQueue::Instance().PendingCount() == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Runs the main-thread queue until the completion has run.
    static std::optional<WebResponse> Await(std::optional<WebResponse>& slot) {
        // Loops because the entry that was run need not be the awaited completion. If none arrives
        // the slot stays empty, which callers catch with ASSERT_TRUE.
        for (int attempt = 0; attempt < 2000 && !slot; ++attempt) {
            if (WaitForDelivery()) MainThreadQueue::Instance().RunPending();
        }
        return slot;
    }
};

TEST(WebFormTest, EncodesLikeAnHtmlForm) {
    struct Case {
        WebForm form;
        std::string body;
    };
    // A space turns into "+", so a literal "+" must become %2B to stay distinct. Non-ASCII text is
    // escaped byte by byte in UTF-8, and an empty key or value keeps its "=".
    const Case cases[] = {
        {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        {{{"name", "Ann & Bob"}}, "name=Ann+%26+Bob"},
        {{{"k=y", "a+b/c?d#e%"}}, "k%3Dy=a%2Bb%2Fc%3Fd%23e%25"},
        {{{"safe", "AZaz09-_.*"}, {"tilde", "~"}}, "safe=AZaz09-_.*&tilde=%7E"},
        {{{"ключ", "é"}}, "%D0%BA%D0%BB%D1%8E%D1%87=%C3%A9"},
        {{{"empty", ""}, {"", "v"}}, "empty=&=v"},
        {{{"line", "a\r\nb"}}, "line=a%0D%0Ab"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WebRequest::EncodeForm(c.form), c.body);
}

TEST_F(WebRequestTest, PostSendsTheEncodedFormAndAnswersOnTheMainThreadOnly) {
    LocalServer server([](const ReceivedRequest& request) { return Answer{200, "echo:" + request.body}; });
    std::optional<WebResponse> response;
    std::thread::id completionThread;
    WebRequest::Post(server.Url("/submit"), {{"user", "Ann Lee"}, {"score", "42&more"}},
                     [&](const WebResponse& r) {
                         response = r;
                         completionThread = std::this_thread::get_id();
                     });

    ASSERT_TRUE(WaitForDelivery());
    // The answer is known to be pending here, so an early completion on the worker thread would
    // already show.
    EXPECT_FALSE(response) << "delivered before the main-thread queue ran";
    MainThreadQueue::Instance().RunPending();
    ASSERT_TRUE(response);
    EXPECT_EQ(completionThread, std::this_thread::get_id());

    auto requests = server.WaitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/submit");
    EXPECT_NE(requests[0].headers.find("content-type: application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(requests[0].body, "user=Ann+Lee&score=42%26more");
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->text, "echo:user=Ann+Lee&score=42%26more");
    EXPECT_FALSE(response->isNetworkError);
    EXPECT_FALSE(response->isHttpError);
    EXPECT_TRUE(response->error.empty());
}

TEST_F(WebRequestTest, StatusCodesSetTheHttpErrorFlag) {
    struct Case {
        int status;
        bool httpError;
    };
    // The flag flips between 399 and 400. The 302 carries no Location header, so there is nothing
    // to follow and it is reported as it is.
    const Case cases[] = {{200, false}, {201, false}, {302, false}, {399, false},
                          {400, true},  {404, true},  {500, true},  {503, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LocalServer server([&c](const ReceivedRequest&) { return Answer{c.status, "body " + std::to_string(c.status)}; });
        std::optional<WebResponse> response;
        WebRequest::Get(server.Url("/s"), [&](const WebResponse& r) { response = r; });
        ASSERT_TRUE(Await(response));
        EXPECT_EQ(response->statusCode, c.status);
        EXPECT_EQ(response->isHttpError, c.httpError);
        EXPECT_FALSE(response->isNetworkError);
        EXPECT_EQ(response->error.empty(), !c.httpError);
        EXPECT_EQ(response->text, "body " + std::to_string(c.status));
    }
}

TEST_F(WebRequestTest, GetFollowsARedirect) {
    LocalServer server([](const ReceivedRequest& request) {
        // The Location is relative, so the client must resolve it against the first URL. The
        // server closes after each reply, so "/new" arrives on a second connection.
        if (request.path == "/old") return Answer{301, "", "Location: /new\r\n"};
        return Answer{200, "arrived at " + request.path};
    });
    std::optional<WebResponse> response;
    WebRequest::Get(server.Url("/old"), [&](const WebResponse& r) { response = r; });
    ASSERT_TRUE(Await(response));
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->text, "arrived at /new");
}

TEST_F(WebRequestTest, ARefusedConnectionIsANetworkError) {
    // Binding without listening borrows a free port number; closing the socket then leaves an
    // address that refuses connections.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);  // nothing listens on this port now

    std::optional<WebResponse> response;
    WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/",
                    [&](const WebResponse& r) { response = r; });
    ASSERT_TRUE(Await(response));
    EXPECT_TRUE(response->isNetworkError);
    EXPECT_FALSE(response->isHttpError);
    // Zero stands for no HTTP answer at all, which tells this failure apart from an error status.
    EXPECT_EQ(response->statusCode, 0);
    EXPECT_FALSE(response->error.empty());
}

TEST_F(WebRequestTest, OtherSchemesAreRefused) {
    std::optional<WebResponse> response;
    WebRequest::Get("file:///etc/hostname", [&](const WebResponse& r) { response = r; });
    ASSERT_TRUE(Await(response));
    EXPECT_TRUE(response->isNetworkError);
    // An empty text shows that none of the local file's content came through.
    EXPECT_TRUE(response->text.empty());
}

TEST_F(WebRequestTest, ACancelledRequestIsAbortedAndNeverCompletes) {
    LocalServer server([](const ReceivedRequest&) { return Answer{200, "late"}; });
    server.Hold();
    bool completed = false;
    auto handle = WebRequest::Get(server.Url("/slow"), [&](const WebResponse&) { completed = true; });
    // Makes sure the transfer is really in flight, so that Cancel() has to break an open
    // connection.
    server.WaitForRequests(1);
    handle.Cancel();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_TRUE(server.WaitForHangUp()) << "the transfer was not aborted";
    // Gives a wrongly queued completion its chance to run before the flag is checked.
    MainThreadQueue::Instance().RunPending();
    EXPECT_FALSE(completed);
}

TEST_F(WebRequestTest, CancellingAfterTheAnswerWasQueuedStillSuppressesIt) {
    LocalServer server([](const ReceivedRequest&) { return Answer{200, "ok"}; });
    bool completed = false;
    auto handle = WebRequest::Get(server.Url("/"), [&](const WebResponse&) { completed = true; });
    ASSERT_TRUE(WaitForDelivery());
    // An answer that is queued but not yet delivered does not count as done, so the handle can
    // still be cancelled.
    EXPECT_FALSE(handle.IsDone());
    handle.Cancel();
    MainThreadQueue::Instance().RunPending();
    EXPECT_FALSE(completed);
}

TEST_F(WebRequestTest, ShutdownCancelsEverythingAndLaterRequestsStillWork) {
    LocalServer server([](const ReceivedRequest& request) { return Answer{200, request.path}; });
    server.Hold();
    int completions = 0;
    WebRequest::Get(server.Url("/held"), [&](const WebResponse&) { ++completions; });
    server.WaitForRequests(1);
    // The server takes one connection at a time and is still busy with "/held", so this request
    // cannot have been answered when Shutdown() comes.
    WebRequest::Get(server.Url("/queued"), [&](const WebResponse&) { ++completions; });
    WebRequest::Shutdown();
    // Without this the server would hold the "/after" reply as well.
    server.Release();
    MainThreadQueue::Instance().RunPending();
    EXPECT_EQ(completions, 0);

    std::optional<WebResponse> response;
    WebRequest::Get(server.Url("/after"), [&](const WebResponse& r) { response = r; });
    ASSERT_TRUE(Await(response));
    EXPECT_EQ(response->text, "/after");
}

TEST_F(WebRequestTest, ShutdownDropsAnswersAlreadyQueued) {
    LocalServer server([](const ReceivedRequest&) { return Answer{200, "ok"}; });
    bool completed = false;
    WebRequest::Get(server.Url("/"), [&](const WebResponse&) { completed = true; });
    ASSERT_TRUE(WaitForDelivery());
    WebRequest::Shutdown();
    MainThreadQueue::Instance().RunPending();
    EXPECT_FALSE(completed);
}

TEST_F(WebRequestTest, OfflineFailsAtOnceWithoutTouchingTheNetwork) {
    LocalServer server([](const ReceivedRequest&) { return Answer{200, "ok"}; });
    Device::Instance().SetOffline(true);
    std::optional<WebResponse> response;
    WebRequest::Post(server.Url("/"), {{"a", "b"}}, [&](const WebResponse& r) { response = r; });
    EXPECT_FALSE(response);
    // Runs the queue without waiting first, so the failure must already be queued when Post()
    // returns, yet not delivered from inside the call.
    EXPECT_EQ(MainThreadQueue::Instance().RunPending(), 1u);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->isNetworkError);
    EXPECT_EQ(response->statusCode, 0);
    // Reads the count directly, since WaitForRequests(1) would sit out its full deadline when
    // nothing arrives.
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
}  // namespace engine
