#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace sdk {

// The crash-report service's breadcrumb log: every message becomes one line of
// crash.log in the data folder, stamped with unix milliseconds.
class CrashReport {
public:
    static constexpr const char* FILE_NAME = "crash.log";

    static void Log(std::string_view message);
    static std::filesystem::path Path();
};

}  // namespace sdk
