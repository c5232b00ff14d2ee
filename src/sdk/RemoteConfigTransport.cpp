/*
 * Connects the two hooks of RemoteConfigTransport to the engine: the device answers for
 * reachability, and a web request's answer goes to the given callback.
 */
#include "engine/Device.h"
#include "engine/WebRequest.h"
#include "sdk/RemoteConfig.h"

namespace sdk {

RemoteConfigTransport RemoteConfigTransport::EngineDefault() {
    RemoteConfigTransport transport;
    transport.networkReachable = [] { return engine::Device::Instance().IsNetworkReachable(); };
    transport.get = [](const std::string& url, Response response) {
        engine::WebRequest::Get(url, [response = std::move(response)](const engine::WebResponse& answer) {
            const bool ok = answer.error.empty() && !answer.isNetworkError && !answer.isHttpError;
            std::string error = answer.error;
            // A failure can arrive without error text; the status then gives the caller something
            // to report, such as "HTTP status 404".
            if (!ok && error.empty()) error = "HTTP status " + std::to_string(answer.statusCode);
            response(ok, answer.text, error);
        });
    };
    return transport;
}

}  // namespace sdk
