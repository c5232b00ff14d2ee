/*
 * Runs one remote config fetch end to end, with a socket server on loopback on one side and the
 * engine's own web requests on the other. The server listens before its thread starts, so root()
 * can be used as soon as the object exists. The test pumps the main-thread queue until the
 * completion has run, then checks the result, the request line the server saw and the activated
 * value.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "SdkFixture.h"
#include "engine/WebRequest.h"

namespace {

// Answers one HTTP request on a loopback port with `body` and remembers the request line.
class OneShotServer {
public:
    explicit OneShotServer(std::string body) : body_(std::move(body)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind picks a free one; getsockname below reads back which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started in the body rather than the initialiser list, because mutex_ and requestLine_
        // are declared after thread_ and must exist before Serve() runs.
        thread_ = std::thread([this] { Serve(); });
    }
    // On Linux the shutdown makes an accept that is still waiting return an error, so join() ends
    // even if no client ever connected.
    ~OneShotServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string requestLine() {
        std::lock_guard lock(mutex_);
        return requestLine_;
    }

private:
    void Serve() {
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        std::string request;
        char buffer[1024];
        // The header may arrive in several pieces, so reading goes on until the blank line that
        // ends it. A GET has no body to wait for.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            requestLine_ = request.substr(0, request.find("\r\n"));
        }
        // Content-Length counts the body alone: 16 for {"game_mode": 1}.
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        ::send(client, answer.data(), answer.size(), 0);
        ::close(client);
    }

    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string requestLine_;
};

using RemoteConfigServerTest = SdkFixture;

TEST_F(RemoteConfigServerTest, FetchesFromTheServerThroughTheEnginesWebRequests) {
    OneShotServer server(R"({"game_mode": 1})");
    UseSettings("", server.root());
    auto transport = sdk::RemoteConfigTransport::EngineDefault();
    // Only the reachability check is replaced, so the result doesn't depend on the machine's
    // network; the request itself stays the engine's.
    transport.networkReachable = [] { return true; };
    RemoteConfig().SetTransport(transport);

    std::optional<sdk::FetchResult> fetched;
    RemoteConfig().FetchAsync(0, [&](const sdk::FetchResult& result) {
        fetched = result;
        RemoteConfig().ActivateAsync([](bool) {});
    });
    // Waits for the request's worker thread; the answer still arrives through the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline turns a lost answer into a failed ASSERT_TRUE below instead of a test that
    // hangs.
    while (!fetched && std::chrono::steady_clock::now() < deadline) {
        RunMainThread();
        std::this_thread::yield();
    }
    RunMainThread();
    engine::WebRequest::Shutdown();

    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->success) << fetched->error;
    EXPECT_EQ(server.requestLine(), "GET /remoteConfig HTTP/1.1");
    EXPECT_EQ(RemoteConfig().GetValue("game_mode").LongValue(), 1);
}

}  // namespace
