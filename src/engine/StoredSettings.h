#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The engine's stored settings: a typed persistent key/value map (integer, float,
// text) kept in memory and written to SQLite by Flush() as one committed
// transaction, so an interrupted flush leaves either the old or the new values.
//
// Database: <folder>/settings.sqlite3 with one table
//   prefs(key TEXT PRIMARY KEY, kind INTEGER, value)   kind: 0 integer, 1 float, 2 text
// Thread-safe; reads never touch the disk after Open(). Writes can also be handed to
// a writer thread of the store's own (FlushInBackground), so a game frame does not
// wait for the disk.
class StoredSettings {
public:
    enum class Kind { Integer = 0, Float = 1, Text = 2 };
    using Value = std::variant<int64_t, double, std::string>;

    // The process-wide store the game uses. Open() must be called before use
    // (the runner does it with the data folder); until then it holds nothing.
    static StoredSettings& Instance();

    // Opens (creating if needed) the database in `folder`. Loads every row.
    // Returns false and logs an error when the folder or database cannot be used;
    // the store then works in memory only.
    bool Open(const std::filesystem::path& folder);
    // Finishes the background writes, flushes what is left and closes the database.
    void Close();
    bool IsOpen() const;
    std::filesystem::path DatabasePath() const;

    bool HasKey(std::string_view key) const;
    std::optional<Kind> KindOf(std::string_view key) const;

    // Reads with a fallback. A value stored under another kind is converted where
    // the conversion is exact (integer -> float); otherwise the fallback is returned.
    int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
    double GetFloat(std::string_view key, double fallback = 0.0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    void SetInt(std::string_view key, int64_t value);
    void SetFloat(std::string_view key, double value);
    void SetString(std::string_view key, std::string_view value);

    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last flush in one transaction. Returns false
    // (and logs) when the write failed; the changes stay pending for the next flush.
    // A background write in flight is waited for, so once this returns true every
    // change made before the call is on disk.
    bool Flush();
    // Has the writer thread write the changes made so far, as Flush() would, and
    // returns at once. A failed write is logged and its changes stay pending.
    void FlushInBackground();
    // Returns once no background write is asked for or running.
    void WaitForWrites();

    std::vector<std::string> Keys() const;

    StoredSettings();
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
