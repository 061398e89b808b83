#include "engine/platform/PrefsStore.h"

// Sections:
//   1. Error kinds and helpers: busy, damaged or unusable, the mark of our own files
//   2. Opening: the data folder, the busy wait, moving a damaged file aside
//   3. The database: identity, journal, schema and integrity
//   4. Reading the entries
//   5. Writing: entries, deletion, batches

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// --- 1. Error kinds and helpers -----------------------------------------------------------

enum Kind : int { KindString = 0, KindInt = 1, KindFloat = 2 };

// How long an open waits for a store that another game still holds (one that is quitting
// lets go within a second); a longer hold means a second game is running.
constexpr auto kBusyWait = std::chrono::milliseconds(2500);
constexpr int kBusyRetryMs = 50;

// What an open error means for the file: held by another game (wait, then refuse), damaged
// (SQLite says it is not a database or is malformed, or it is another program's: move it
// aside) or unusable (permissions, I/O, a full disk: refuse and leave the file alone).
enum class Verdict { Busy, Damaged, Unusable };

Verdict VerdictOf(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Verdict::Damaged;
        default:
            return Verdict::Unusable;
    }
}

struct OpenError {
    Verdict verdict;
    std::string message;
    OpenError(int code, std::string text) : verdict(VerdictOf(code)), message(std::move(text)) {}
    OpenError(Verdict kind, std::string text) : verdict(kind), message(std::move(text)) {}
};

// Whether this process may use the path so, judged as an open would be: by the effective
// user and capabilities (plain access() judges by the real user).
bool Permits(const std::filesystem::path& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

}  // namespace

// --- 2. Opening --------------------------------------------------------------------------

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::filesystem::absolute(file)) { Open(); }

PrefsStore::~PrefsStore() {
    if (batchDepth_ > 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    CloseDatabase();
}

void PrefsStore::CheckFolder() const {
    const std::filesystem::path folder = file_.parent_path();
    auto refuse = [&](const std::string& why) {
        throw InvalidOperationException("The data folder " + folder.string() + " cannot be used: " + why);
    };
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) refuse(ec.message());
    if (!std::filesystem::exists(status)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) refuse("it cannot be created (" + ec.message() + ")");
    } else if (!std::filesystem::is_directory(status)) {
        refuse("it is not a folder");
    }
    // The store needs to create its journal beside itself, so the folder must be writable
    // even when the store exists.
    if (!Permits(folder, R_OK | W_OK | X_OK)) {
        refuse(std::string(std::strerror(errno)) + " (the game needs to read and write it)");
    }
}

void PrefsStore::Open() {
    CheckFolder();
    const auto deadline = std::chrono::steady_clock::now() + kBusyWait;
    for (;;) {
        try {
            OpenDatabase();
            Load();
            return;
        } catch (const OpenError& error) {
            CloseDatabase();
            if (error.verdict == Verdict::Busy) {
                if (std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMs));
                    continue;
                }
                throw InvalidOperationException("The preferences store " + file_.string() +
                                                " is in use by another running game; close that game and start again");
            }
            if (error.verdict == Verdict::Unusable) {
                throw InvalidOperationException("The preferences store " + file_.string() + " cannot be used (" +
                                                error.message + "); it is left as it is");
            }
            SetAside(error.message);
            break;
        }
    }
    try {
        OpenDatabase();
        Load();
    } catch (const OpenError& error) {
        CloseDatabase();
        throw InvalidOperationException("Cannot create a new preferences store " + file_.string() + ": " +
                                        error.message);
    }
}

void PrefsStore::SetAside(const std::string& reason) {
    std::filesystem::path target;
    for (int i = 0;; ++i) {
        std::string suffix = ".damaged-";
        suffix += Stamp();
        if (i > 0) {
            suffix += '-';
            suffix += std::to_string(i);
        }
        target = file_;
        target += suffix;
        std::error_code ec;
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        throw InvalidOperationException("The preferences store " + file_.string() + " cannot be read (" + reason +
                                        ") and cannot be moved aside: " + ec.message());
    }
    // The journal belongs to the damaged file; it must not be replayed into the new one.
    for (const char* companion : {"-wal", "-shm"}) {
        std::filesystem::path from = file_;
        from += companion;
        if (std::filesystem::exists(from, ec)) {
            std::filesystem::path to = target;
            to += companion;
            std::filesystem::rename(from, to, ec);
        }
    }
    setAside_ = target;
    Log::Error("The preferences store " + file_.string() + " cannot be read (" + reason + "); it is kept as " +
               target.string() + " and a new store is started");
}

// --- 3. The database ---------------------------------------------------------------------

void PrefsStore::OpenDatabase() {
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(file_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw OpenError(Verdict::Unusable, ec.message());
    // Nothing of ours is ever a folder: it goes aside like a damaged file, whole.
    if (std::filesystem::is_directory(status)) throw OpenError(Verdict::Damaged, "the path is a folder");
    if (std::filesystem::exists(status) && !Permits(file_, R_OK | W_OK)) {
        throw OpenError(Verdict::Unusable,
                        std::string(std::strerror(errno)) + ": the game needs to read and write the file");
    }
    std::filesystem::path journal = file_;
    journal += "-wal";
    if (std::filesystem::exists(journal, ec) && !Permits(journal, R_OK | W_OK)) {
        throw OpenError(Verdict::Unusable, std::string(std::strerror(errno)) + ": the game needs to read and write " +
                                               journal.filename().string() + " beside it");
    }
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        throw OpenError(rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_commit_hook(
        db_,
        [](void*) {
            if (commitListener) commitListener();
            return 0;
        },
        nullptr);
    // Short waits inside SQLite; Open retries until kBusyWait has passed.
    sqlite3_busy_timeout(db_, kBusyRetryMs);
    auto exec = [this](const char* sql) {
        char* err = nullptr;
        int code = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        if (code != SQLITE_OK) {
            std::string message = err != nullptr ? err : sqlite3_errstr(code);
            sqlite3_free(err);
            throw OpenError(code, message);
        }
    };
    // Exclusive locking keeps a second game out for as long as this one runs; it also keeps
    // the WAL index in process memory, so no shared-memory file is needed.
    exec("PRAGMA locking_mode=EXCLUSIVE");
    // Before anything is written: a database that is not ours goes aside untouched.
    const Identity identity = Identify();
    exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL makes every commit durable against a killed process; only a power cut
    // can lose the newest commits, and it still cannot corrupt the file.
    exec("PRAGMA synchronous=NORMAL");
    exec("BEGIN IMMEDIATE");
    exec("CREATE TABLE IF NOT EXISTS prefs(name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    if (identity != Identity::Ours) exec(("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
    exec("COMMIT");
    if (identity == Identity::Unmarked) {
        Log::Info("Preferences store " + file_.string() + ": an older store, now marked as this game's");
    }

    // A file that opens can still hold damaged pages; the quick check reads them all.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        throw OpenError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
    }
    int step = sqlite3_step(check);
    std::string verdict = step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (step != SQLITE_ROW) throw OpenError(step, sqlite3_errmsg(db_));
    if (verdict != "ok") throw OpenError(Verdict::Damaged, "integrity check failed: " + verdict);

    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(name, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(name) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE name = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_,
                           nullptr) != SQLITE_OK) {
        throw OpenError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
    }
}

// Ours: carries our application id. Fresh: an empty database (a new or zero-length file).
// Unmarked: no id, and nothing but a prefs table of our shape, as stores were before the mark.
// Anything else is another program's database and throws a damaged verdict.
PrefsStore::Identity PrefsStore::Identify() {
    auto rows = [this](const char* sql, int columns) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            throw OpenError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
        }
        std::vector<std::vector<std::string>> result;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < columns; ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            result.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) throw OpenError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
        return result;
    };
    const auto id = rows("PRAGMA application_id", 1);
    const long long applicationId = id.empty() ? 0 : std::strtoll(id[0][0].c_str(), nullptr, 10);
    if (applicationId == ApplicationId) return Identity::Ours;
    if (applicationId != 0) {
        throw OpenError(Verdict::Damaged,
                        "a database of another program (application id " + std::to_string(applicationId) + ")");
    }
    const auto objects = rows("SELECT type, name FROM sqlite_master ORDER BY type, name", 2);
    if (objects.empty()) return Identity::Fresh;
    const std::vector<std::vector<std::string>> oldStore{{"index", "sqlite_autoindex_prefs_1"}, {"table", "prefs"}};
    bool shaped = objects == oldStore;
    if (shaped) {
        std::vector<std::string> columns;
        for (const auto& row : rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", 4)) {
            columns.push_back(row[0] + " " + row[1] + " " + row[2] + " " + row[3]);
        }
        shaped = columns == std::vector<std::string>{"name TEXT 1 1", "kind INTEGER 1 0", "value  0 0"};
    }
    if (!shaped) throw OpenError(Verdict::Damaged, "a database of another program, not a preferences store");
    return Identity::Unmarked;
}

void PrefsStore::CloseDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// --- 4. Reading the entries --------------------------------------------------------------

void PrefsStore::Load() {
    entries_.clear();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, kind, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
        throw OpenError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string name(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        int kind = sqlite3_column_int(select, 1);
        int type = sqlite3_column_type(select, 2);
        if (kind == KindString && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            entries_[name] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        } else if (kind == KindInt && type == SQLITE_INTEGER) {
            entries_[name] = static_cast<int32_t>(sqlite3_column_int64(select, 2));
        } else if (kind == KindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            entries_[name] = static_cast<float>(sqlite3_column_double(select, 2));
        } else {
            Log::Warning("Preferences store " + file_.string() + ": entry '" + name +
                         "' has an unknown kind and is ignored");
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) throw OpenError(rc, sqlite3_errmsg(db_));
}

std::optional<PrefsStore::Value> PrefsStore::Get(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> PrefsStore::GetString(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

std::optional<int32_t> PrefsStore::GetInt(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    if (const auto* number = std::get_if<int32_t>(&it->second)) return *number;
    return std::nullopt;
}

std::optional<float> PrefsStore::GetFloat(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    if (const auto* number = std::get_if<float>(&it->second)) return *number;
    return std::nullopt;
}

bool PrefsStore::HasKey(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return entries_.count(name) != 0;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [name, value] : entries_) keys.push_back(name);
    return keys;
}

size_t PrefsStore::Count() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return entries_.size();
}

// --- 5. Writing ---------------------------------------------------------------------------

// Throws only: the caller decides whether the refusal is worth a log line.
void PrefsStore::Fail(const std::string& what, int code) const {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw InvalidOperationException("The preferences store " + file_.string() + " refused " + what + ": " + message);
}

void PrefsStore::Remember(const std::string& name) {
    if (batchDepth_ == 0 || undoAll_ || undo_.count(name) != 0) return;
    auto it = entries_.find(name);
    undo_[name] = it == entries_.end() ? std::nullopt : std::optional<Value>(it->second);
}

void PrefsStore::Put(const std::string& name, Value value) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    int rc;
    if (const auto* text = std::get_if<std::string>(&value)) {
        sqlite3_bind_int(upsert_, 2, KindString);
        sqlite3_bind_text(upsert_, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    } else if (const auto* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, KindInt);
        sqlite3_bind_int(upsert_, 3, *number);
    } else {
        sqlite3_bind_int(upsert_, 2, KindFloat);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(value)));
    }
    rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) Fail("to write '" + name + "'", rc);
    Remember(name);
    entries_[name] = std::move(value);
}

void PrefsStore::SetString(const std::string& name, const std::string& value) { Put(name, value); }
void PrefsStore::SetInt(const std::string& name, int32_t value) { Put(name, value); }
void PrefsStore::SetFloat(const std::string& name, float value) { Put(name, value); }

void PrefsStore::DeleteKey(const std::string& name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (entries_.count(name) == 0) return;
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    sqlite3_clear_bindings(remove_);
    if (rc != SQLITE_DONE) Fail("to delete '" + name + "'", rc);
    Remember(name);
    entries_.erase(name);
}

void PrefsStore::DeleteAll() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail("to delete all entries", rc);
    if (batchDepth_ > 0 && !undoAll_) {
        // Restoring the full copy covers everything touched earlier in the batch as well.
        std::unordered_map<std::string, Value> before = entries_;
        for (auto& [name, old] : undo_) {
            if (old)
                before[name] = *old;
            else
                before.erase(name);
        }
        undoAll_ = std::move(before);
        undo_.clear();
    }
    entries_.clear();
}

bool PrefsStore::InBatch() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return batchDepth_ > 0;
}

PrefsStore::Batch::Batch(PrefsStore& store) : store_(store) {
    store_.lock_.lock();
    if (store_.batchDepth_ == 0) {
        int rc = sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            store_.lock_.unlock();
            store_.Fail("to start a batch", rc);
        }
        store_.batchDoomed_ = false;
        store_.undo_.clear();
        store_.undoAll_.reset();
    }
    depth_ = ++store_.batchDepth_;
}

void PrefsStore::Batch::Commit() {
    if (done_) return;
    if (depth_ != store_.batchDepth_) {
        throw InvalidOperationException("The preferences store " + store_.file_.string() +
                                        ": a batch cannot commit while a batch inside it is open");
    }
    if (depth_ > 1) {
        End(true);
        return;
    }
    if (store_.batchDoomed_) {
        End(false);
        throw InvalidOperationException(
            "The preferences store " + store_.file_.string() +
            ": a batch inside this one ended without committing; nothing of it was written");
    }
    int rc = sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr);
    // On refusal the destructor rolls back, in memory too.
    if (rc != SQLITE_OK) store_.Fail("to commit a batch", rc);
    End(true);
}

PrefsStore::Batch::~Batch() {
    if (!done_) End(false);
}

void PrefsStore::Batch::End(bool commit) {
    done_ = true;
    --store_.batchDepth_;
    if (depth_ > 1) {
        // An inner batch: the outermost decides what reaches the disk.
        if (!commit) store_.batchDoomed_ = true;
        store_.lock_.unlock();
        return;
    }
    if (!commit) {
        sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (store_.undoAll_) store_.entries_ = std::move(*store_.undoAll_);
        for (auto& [name, old] : store_.undo_) {
            if (old)
                store_.entries_[name] = std::move(*old);
            else
                store_.entries_.erase(name);
        }
    }
    store_.batchDepth_ = 0;
    store_.batchDoomed_ = false;
    store_.undo_.clear();
    store_.undoAll_.reset();
    store_.lock_.unlock();
}

}  // namespace engine
