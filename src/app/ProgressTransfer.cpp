/*
 * Moves the stored progress to and from a file. Export starts the local services, saves, then
 * compresses a snapshot and writes it; import reads the whole file, hands it to DataStorage and
 * saves the result. Runner calls either one after setting up the device and before any engine
 * exists.
 */
#include "app/ProgressTransfer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/ServiceStartup.h"
#include "app/assets/AssetFolder.h"
#include "storage/DataStorage.h"
#include "storage/StringCompression.h"

namespace app {

int ExportProgress(const std::string& path) {
    ServiceStartup::StartLocalServices(AssetFolder());
    ServiceStartup::SaveNow();
    std::string text;
    try {
        text = Zentro::StringCompression::Compress(Zentro::DataStorage::GetSnapshot(false));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "turnstack: the progress could not be compressed: %s\n", e.what());
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write error that appears only then, such as a full disk, is
    // caught by the test below, as is a file that never opened.
    out.close();
    if (!out) {
        std::fprintf(stderr, "turnstack: cannot write '%s'\n", path.c_str());
        return 1;
    }
    std::printf("exported progress to %s\n", path.c_str());
    return 0;
}

int ImportProgress(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "turnstack: cannot read '%s'\n", path.c_str());
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ApplySnapshot validates the whole document before it changes anything and logs
    // what it skipped, so a bad file leaves the store as it was.
    Zentro::DataStorage::ApplySnapshot(text);
    ServiceStartup::SaveNow();
    std::printf("imported progress from %s\n", path.c_str());
    return 0;
}

}  // namespace app
