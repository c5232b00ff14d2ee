/*
 * Buffers events in a local file until consent is accepted, then replays them. Both send overloads
 * append one serialized line while consent is missing and do nothing afterwards. A flush takes all
 * lines out of the file under the file lock, then passes each back to the hub, which calls this
 * system again too; the consent check there keeps replayed events from being stored a second time.
 */
#include "analytics/ASStorage.h"

#include <exception>
#include <fstream>
#include <system_error>

#include "analytics/Analytics.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "storage/JsonUtil.h"

namespace Zentro::Analytics {

namespace {

struct StoredEvent {
    std::string name;
    AnalyticsData data;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"name", &StoredEvent::name}, JsonField{"data", &StoredEvent::data}};
    }
};

}  // namespace

std::filesystem::path ASStorage::FilePath() { return engine::Device::Instance().CacheFolder() / FILE_NAME; }

void ASStorage::SendEvent(const std::string& name, const AnalyticsData& data) {
    if (HasConsent()) return;
    Append(name, data);
}

void ASStorage::SendEvent(const AnalyticsEvent& analyticsEvent) {
    if (HasConsent()) return;
    Append(analyticsEvent.name, analyticsEvent.data);
}

void ASStorage::Append(const std::string& name, const AnalyticsData& data) {
    std::string line = JsonUtil::Serialize(StoredEvent{name, data}, JsonUtil::SerializerMode::Default,
                                           JsonUtil::NullValueHandling::Include);
    std::lock_guard lock(fileLock);
    std::filesystem::path path = FilePath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::app | std::ios::binary);
    file << line << '\n';
    // Flushed before the check so that a failed write shows in the stream state; a failed folder
    // creation surfaces here too, as a file that did not open.
    file.flush();
    if (!file) engine::Log::Error("ASStorage: could not keep the event \"" + name + "\" in " + path.string());
}

std::optional<std::vector<std::string>> ASStorage::TakeWaitingLines() {
    std::lock_guard lock(fileLock);
    std::filesystem::path path = FilePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    std::vector<std::string> lines;
    {
        // The inner scope closes the file before it is removed, since some platforms refuse to
        // delete an open one.
        std::ifstream file(path, std::ios::binary);
        for (std::string line; std::getline(file, line);) {
            if (!line.empty()) lines.push_back(std::move(line));
        }
    }
    if (!std::filesystem::remove(path, error) && error) {
        // Sending what cannot be removed would send it again on every flush.
        engine::Log::Error("ASStorage: could not remove " + path.string() + ": " + error.message() +
                           "; the waiting events stay for a later flush");
        return std::nullopt;
    }
    return lines;
}

void ASStorage::Resend(const std::string& line) {
    StoredEvent stored;
    try {
        // A line that cannot be parsed is logged and dropped, and the lines after it are still
        // sent.
        stored = JsonUtil::Deserialize<StoredEvent>(line, JsonUtil::SerializerMode::Default);
    } catch (const std::exception& error) {
        engine::Log::Error("ASStorage: skipped an unreadable waiting event (" + std::string(error.what()) +
                           "): " + line);
        return;
    }
    Analytics::SendEvent(stored.name, stored.data);
}

void ASStorage::Flush() {
    if (!HasConsent()) return;
    // The file lock is released again before any resend, so hub calls never run under it.
    auto lines = TakeWaitingLines();
    if (!lines) return;
    engine::Log::Record("ASStorage.Flush waitingList:" + std::to_string(lines->size()));
    for (const auto& line : *lines) Resend(line);
}

}  // namespace Zentro::Analytics
