/*
 * Writes and parses JSON with member order kept, and deserializes in the background. Background
 * work runs on a detached thread and returns a continuation, which is queued for the main thread.
 */
#include "storage/JsonUtil.h"

#include <thread>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace Zentro {

std::string JsonUtil::Dump(const nlohmann::ordered_json& json) {
    // A text member that is not UTF-8 is written with replacement characters rather
    // than failing the whole record.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json JsonUtil::Parse(std::string_view text) {
    // Malformed text throws, unlike the discarded-value form of parse.
    return nlohmann::ordered_json::parse(text.begin(), text.end());
}

void JsonUtil::RequireObject(const nlohmann::ordered_json& json) {
    if (!json.is_object()) {
        throw JsonError(std::string("the field utility reads objects only, found ") + json.type_name());
    }
}

// `work` must catch its own exceptions, because one that leaves a thread's function ends the
// process.
void JsonUtil::RunOnWorker(std::function<std::function<void()>()> work) {
    std::thread([work = std::move(work)]() {
        std::function<void()> continuation = work();
        engine::MainThreadQueue::Instance().Enqueue(std::move(continuation));
    }).detach();
}

void JsonUtil::LogAsyncFailure(std::string_view typeName, std::string_view message) {
    std::string text = "Can't Deserialize to ";
    text.append(typeName).append("\n").append(message);
    engine::Log::Exception(text);
}

void JsonUtil::DeserializeAsyncByType(std::string value, JsonType type, std::function<void(std::any)> callback) {
    RunOnWorker([value = std::move(value), type = std::move(type), callback = std::move(callback)]() {
        // Stays empty on failure. The callback still runs, so it must check for a value before
        // casting.
        std::any result;
        try {
            // Thrown into the handler below, so a missing reader is logged like a failed read.
            if (!type.read) throw JsonError("no reader for " + type.name);
            result = type.read(value);
        } catch (const std::exception& error) {
            LogAsyncFailure(type.name, error.what());
        }
        return std::function<void()>([callback, result = std::move(result)]() {
            if (callback) callback(result);
        });
    });
}

}  // namespace Zentro
