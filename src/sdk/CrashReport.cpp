/*
 * Appends time-stamped messages to a log file, opening and closing it for each message under one
 * process-wide lock, so lines from different threads do not mix.
 */
#include "sdk/CrashReport.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>

#include "engine/Log.h"
#include "sdk/SdkSettings.h"

namespace sdk {

namespace {

std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::filesystem::path CrashReport::Path() {
    return Settings().dataFolder / FILE_NAME;
}

void CrashReport::Log(std::string_view message) {
    using namespace std::chrono;
    const auto stamp = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto path = Path();
    std::lock_guard lock(FileMutex());
    std::error_code error;
    // The error is ignored here: without the folder, opening the file fails too, and the warning
    // below reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::app);
    out << stamp << ' ' << message << '\n';
    if (!out) engine::Log::Warning("CrashReport: cannot write " + path.string());
}

}  // namespace sdk
