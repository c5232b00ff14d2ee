#include "engine/StoredSettings.h"

#include <sqlite3.h>

#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kDatabaseName = "settings.sqlite3";

// Integers beyond 2^53 lose digits as doubles, so they are not read as floats.
constexpr int64_t kLargestExactDouble = int64_t{1} << 53;

// A write-ahead log with synchronous=FULL: every commit is on disk when Flush returns,
// with one sync of the log instead of the rollback journal's three syncs and a file
// deletion. A crash mid-commit leaves the last committed values, recovered from the
// log on the next open. While the store is open its newest commits may live in the
// settings.sqlite3-wal and -shm side files; closing it folds them back, so a closed
// player's store is again the one settings.sqlite3 file, to copy or inspect on its own.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);";

using ValueMap = std::map<std::string, StoredSettings::Value, std::less<>>;
// A pending change: a value to write, or none for a deletion.
using ChangeMap = std::map<std::string, std::optional<StoredSettings::Value>, std::less<>>;

struct Changes {
    bool clearAll = false;
    ChangeMap entries;

    bool Empty() const { return !clearAll && entries.empty(); }
};

StoredSettings::Kind KindOfValue(const StoredSettings::Value& value) {
    return static_cast<StoredSettings::Kind>(value.index());
}

std::string SqliteError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    bool valid() const { return statement_ != nullptr; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool BindValue(sqlite3_stmt* statement, const StoredSettings::Value& value) {
    sqlite3_bind_int(statement, 2, static_cast<int>(KindOfValue(value)));
    if (auto* i = std::get_if<int64_t>(&value)) return sqlite3_bind_int64(statement, 3, *i) == SQLITE_OK;
    if (auto* d = std::get_if<double>(&value)) return sqlite3_bind_double(statement, 3, *d) == SQLITE_OK;
    const auto& text = std::get<std::string>(value);
    return sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool WriteChange(sqlite3* db, const std::string& key, const std::optional<StoredSettings::Value>& change) {
    Statement statement(db, change ? "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)"
                                   : "DELETE FROM prefs WHERE key = ?");
    if (!statement.valid()) return false;
    sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (change && !BindValue(statement.get(), *change)) return false;
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool WriteChanges(sqlite3* db, const Changes& changes) {
    if (!Execute(db, "BEGIN IMMEDIATE")) return false;
    bool ok = !changes.clearAll || Execute(db, "DELETE FROM prefs");
    for (auto it = changes.entries.begin(); ok && it != changes.entries.end(); ++it) {
        ok = WriteChange(db, it->first, it->second);
    }
    if (ok) ok = Execute(db, "COMMIT");
    if (!ok) Execute(db, "ROLLBACK");
    return ok;
}

std::optional<StoredSettings::Value> ReadRowValue(sqlite3_stmt* row, const std::string& key) {
    int kind = sqlite3_column_int(row, 1);
    int type = sqlite3_column_type(row, 2);
    bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    if (kind == 0 && type == SQLITE_INTEGER) return StoredSettings::Value{int64_t{sqlite3_column_int64(row, 2)}};
    if (kind == 1 && numeric) return StoredSettings::Value{sqlite3_column_double(row, 2)};
    if (kind == 2 && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        return StoredSettings::Value{std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 2)))};
    }
    Log::Warning("stored settings: key '" + key + "' has kind " + std::to_string(kind) +
                 " with a value of SQLite type " + std::to_string(type) + "; ignored");
    return std::nullopt;
}

enum class LoadResult { Loaded, Damaged, Unavailable };

// Only a file that is plainly not a usable store is moved aside; a locked or
// unreadable one is left alone, since it may be perfectly good.
LoadResult Classify(sqlite3* db) {
    int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM;
    bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_ERROR || code == SQLITE_OK;
    return damaged ? LoadResult::Damaged : LoadResult::Unavailable;
}

// A database that fails its check, or whose prefs table has another shape, is damaged.
LoadResult LoadRows(sqlite3* db, ValueMap& values) {
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.valid() || sqlite3_step(check.get()) != SQLITE_ROW) return Classify(db);
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::string_view(verdict) != "ok") return LoadResult::Damaged;
    }
    Statement select(db, "SELECT key, kind, value FROM prefs");
    if (!select.valid()) return Classify(db);
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) continue;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
        if (auto value = ReadRowValue(select.get(), key)) values[key] = std::move(*value);
    }
    return step == SQLITE_DONE ? LoadResult::Loaded : Classify(db);
}

sqlite3* OpenConnection(const std::filesystem::path& file, std::string& error, LoadResult& failure) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        if (Execute(db, kSchema)) return db;
    }
    error = SqliteError(db);
    failure = Classify(db);
    sqlite3_close(db);
    return nullptr;
}

// Keeps the damaged store (and its side files) for inspection instead of overwriting it.
bool MoveAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = file;
        target += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Log::Error("stored settings: cannot move the unreadable " + file.string() + " aside: " + ec.message());
        return false;
    }
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        auto sideFile = file;
        sideFile += side;
        if (!std::filesystem::exists(sideFile, ec)) continue;
        auto sideTarget = target;
        sideTarget += side;
        std::filesystem::rename(sideFile, sideTarget, ec);
    }
    Log::Error("stored settings: the unreadable " + file.string() + " was moved to " + target.string() +
               "; starting with an empty store");
    return true;
}

}  // namespace

struct StoredSettings::Impl {
    mutable std::mutex dataMutex;  // values and pending
    ValueMap values;
    Changes pending;

    std::mutex databaseMutex;  // db, path; held across a flush so flushes do not interleave
    sqlite3* db = nullptr;
    std::filesystem::path path;
    bool warnedMemoryOnly = false;

    void Change(std::string_view key, std::optional<Value> value) {
        std::lock_guard lock(dataMutex);
        if (value) {
            values.insert_or_assign(std::string(key), *value);
        } else if (auto it = values.find(key); it != values.end()) {
            values.erase(it);
        }
        pending.entries.insert_or_assign(std::string(key), std::move(value));
    }

    std::optional<Value> Find(std::string_view key) const {
        std::lock_guard lock(dataMutex);
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }

    // A failed flush puts its changes back under any made since, which are newer.
    void Restore(Changes taken) {
        std::lock_guard lock(dataMutex);
        if (pending.clearAll) return;
        for (auto& [key, change] : pending.entries) taken.entries.insert_or_assign(key, std::move(change));
        pending = std::move(taken);
    }

    void CloseDatabase() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Writes what is pending; the caller holds databaseMutex.
    bool WritePending() {
        Changes taken;
        {
            std::lock_guard dataLock(dataMutex);
            if (pending.Empty()) return true;
            if (!db) {
                if (!warnedMemoryOnly) Log::Warning("stored settings: not open; changes are kept in memory only");
                warnedMemoryOnly = true;
                return false;
            }
            taken = std::exchange(pending, {});
        }
        if (WriteChanges(db, taken)) return true;
        Log::Error("stored settings: flush to " + path.string() + " failed: " + SqliteError(db));
        // Restored before databaseMutex is released, so a Flush waiting for this
        // write finds the changes pending again and retries them.
        Restore(std::move(taken));
        return false;
    }

    // The writer thread's state; its mutex is never held across a disk write.
    std::mutex writerMutex;
    std::condition_variable writerWake;
    std::condition_variable writerIdle;
    std::thread writer;
    bool writeRequested = false;
    bool writing = false;
    bool stopWriter = false;

    // False when no writer thread can be started; the caller then writes itself.
    bool RequestWrite() {
        {
            std::lock_guard lock(writerMutex);
            // While a writer is stopping it still takes this request; Close flushes after it.
            if (!writer.joinable() && !stopWriter) {
                try {
                    writer = std::thread([this] { RunWriter(); });
                } catch (const std::system_error& error) {
                    Log::Warning(std::string("stored settings: no writer thread (") + error.what() +
                                 "); writing on the caller's thread");
                    return false;
                }
            }
            writeRequested = true;
        }
        writerWake.notify_one();
        return true;
    }

    void RunWriter() {
        std::unique_lock lock(writerMutex);
        for (;;) {
            writerWake.wait(lock, [this] { return writeRequested || stopWriter; });
            // A request made before the stop is still written.
            if (!writeRequested) break;
            writeRequested = false;
            writing = true;
            lock.unlock();
            {
                std::lock_guard databaseLock(databaseMutex);
                WritePending();
            }
            lock.lock();
            writing = false;
            writerIdle.notify_all();
        }
    }

    void WaitForWriter() {
        std::unique_lock lock(writerMutex);
        writerIdle.wait(lock, [this] { return !writeRequested && !writing; });
    }

    void StopWriter() {
        std::thread stopping;
        {
            std::lock_guard lock(writerMutex);
            if (!writer.joinable()) return;
            stopWriter = true;
            stopping = std::move(writer);
        }
        writerWake.notify_one();
        stopping.join();
        {
            std::lock_guard lock(writerMutex);
            stopWriter = false;
            // A request that came too late for the writer is left to the caller's Flush.
            writeRequested = false;
        }
        writerIdle.notify_all();
    }
};

StoredSettings& StoredSettings::Instance() {
    static StoredSettings instance;
    return instance;
}

StoredSettings::StoredSettings() : impl_(std::make_unique<Impl>()) {}

StoredSettings::~StoredSettings() { Close(); }

bool StoredSettings::Open(const std::filesystem::path& folder) {
    Close();
    std::lock_guard databaseLock(impl_->databaseMutex);
    impl_->warnedMemoryOnly = false;
    impl_->path = folder / kDatabaseName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    ValueMap loaded;
    LoadResult result = LoadResult::Loaded;
    sqlite3* db = OpenConnection(impl_->path, error, result);
    if (db && (result = LoadRows(db, loaded)) != LoadResult::Loaded) {
        error = SqliteError(db);
        sqlite3_close(db);
        db = nullptr;
        loaded.clear();
    }
    if (!db) {
        Log::Error("stored settings: cannot use " + impl_->path.string() + ": " + error);
        bool present = std::filesystem::exists(impl_->path, ec);
        if (present && result == LoadResult::Damaged && MoveAside(impl_->path)) {
            db = OpenConnection(impl_->path, error, result);
        }
        if (!db) Log::Error("stored settings: working in memory only; nothing will be saved");
    }
    impl_->db = db;
    std::lock_guard dataLock(impl_->dataMutex);
    impl_->values = std::move(loaded);
    impl_->pending = {};
    return db != nullptr;
}

void StoredSettings::Close() {
    impl_->StopWriter();
    if (IsOpen()) Flush();
    std::lock_guard databaseLock(impl_->databaseMutex);
    impl_->CloseDatabase();
}

bool StoredSettings::IsOpen() const {
    std::lock_guard lock(impl_->databaseMutex);
    return impl_->db != nullptr;
}

std::filesystem::path StoredSettings::DatabasePath() const {
    std::lock_guard lock(impl_->databaseMutex);
    return impl_->path;
}

bool StoredSettings::HasKey(std::string_view key) const { return impl_->Find(key).has_value(); }

std::optional<StoredSettings::Kind> StoredSettings::KindOf(std::string_view key) const {
    auto value = impl_->Find(key);
    if (!value) return std::nullopt;
    return KindOfValue(*value);
}

int64_t StoredSettings::GetInt(std::string_view key, int64_t fallback) const {
    auto value = impl_->Find(key);
    if (auto* i = value ? std::get_if<int64_t>(&*value) : nullptr) return *i;
    return fallback;
}

double StoredSettings::GetFloat(std::string_view key, double fallback) const {
    auto value = impl_->Find(key);
    if (!value) return fallback;
    if (auto* d = std::get_if<double>(&*value)) return *d;
    if (auto* i = std::get_if<int64_t>(&*value); i && *i >= -kLargestExactDouble && *i <= kLargestExactDouble) {
        return static_cast<double>(*i);
    }
    return fallback;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view fallback) const {
    auto value = impl_->Find(key);
    if (auto* s = value ? std::get_if<std::string>(&*value) : nullptr) return *s;
    return std::string(fallback);
}

void StoredSettings::SetInt(std::string_view key, int64_t value) { impl_->Change(key, Value{value}); }

void StoredSettings::SetFloat(std::string_view key, double value) {
    // SQLite stores NaN as NULL, so it could never be read back.
    if (std::isnan(value)) {
        Log::Warning("stored settings: NaN for key '" + std::string(key) + "' not stored");
        return;
    }
    impl_->Change(key, Value{value});
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    impl_->Change(key, Value{std::string(value)});
}

void StoredSettings::DeleteKey(std::string_view key) { impl_->Change(key, std::nullopt); }

void StoredSettings::DeleteAll() {
    std::lock_guard lock(impl_->dataMutex);
    impl_->values.clear();
    impl_->pending.entries.clear();
    impl_->pending.clearAll = true;
}

bool StoredSettings::Flush() {
    // A background write holds the database lock for its whole transaction.
    std::lock_guard databaseLock(impl_->databaseMutex);
    return impl_->WritePending();
}

void StoredSettings::FlushInBackground() {
    {
        std::lock_guard dataLock(impl_->dataMutex);
        if (impl_->pending.Empty()) return;
    }
    if (!impl_->RequestWrite()) Flush();
}

void StoredSettings::WaitForWrites() { impl_->WaitForWriter(); }

std::vector<std::string> StoredSettings::Keys() const {
    std::lock_guard lock(impl_->dataMutex);
    std::vector<std::string> keys;
    keys.reserve(impl_->values.size());
    for (const auto& entry : impl_->values) keys.push_back(entry.first);
    return keys;
}

}  // namespace engine
