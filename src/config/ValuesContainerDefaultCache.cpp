/*
 * Loads and saves the JSON file of last seen values, starting from an empty cache when the file is
 * missing or unusable and replacing it by way of a temporary file.
 */
#include <fstream>
#include <sstream>

#include "config/ValuesContainerDefault.h"
#include "engine/Log.h"

namespace Zentro {

void ValuesContainerDefault::ReadCache() {
    cache = Cache{};
    const auto path = CacheFilePath();
    std::error_code error;
    // A missing file is normal on a first start, so nothing is logged. With the error_code
    // overload a failed check also counts as absence and does not throw.
    if (!std::filesystem::exists(path, error)) return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        engine::Log::Error("ValuesContainerDefault: cannot read " + path.string() + "; starting from the built-in values");
        return;
    }
    try {
        cache = JsonUtil::Deserialize<Cache>(text.str(), JsonUtil::SerializerMode::Default);
    } catch (const std::exception& failure) {
        cache = Cache{};
        // Kept aside for a look; the cache is rewritten from the built-in values next.
        const auto aside = path.string() + ".corrupt";
        std::filesystem::rename(path, aside, error);
        engine::Log::Error("ValuesContainerDefault: " + path.string() + " is not a usable cache (" + failure.what() +
                           "); starting from the built-in values" + (error ? "" : ", the file is kept as " + aside));
    }
}

// Validate deletes the old store keys on a true result; FlexValuesUpdated does not look at it.
bool ValuesContainerDefault::WriteCache() const {
    const auto path = CacheFilePath();
    const auto temporary = path.string() + ".tmp";
    std::error_code error;
    std::filesystem::create_directories(cacheDirectory_, error);
    {
        // The enclosing block closes the file before the rename below, so the renamed file is not
        // still open for writing here.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << JsonUtil::Serialize(cache, JsonUtil::SerializerMode::Default, JsonUtil::NullValueHandling::Include);
        if (!out) {
            engine::Log::Error("ValuesContainerDefault: cannot write " + temporary);
            return false;
        }
    }
    // A kill during the write leaves the previous cache whole.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        engine::Log::Error("ValuesContainerDefault: cannot replace " + path.string() + ": " + error.message());
        return false;
    }
    return true;
}

}  // namespace Zentro
