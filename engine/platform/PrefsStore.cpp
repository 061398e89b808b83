/*
 * Keeps named values in an in-memory map and a SQLite table, in step with each other. The
 * constructor opens the database, checks it and loads the rows into the map; reads are then
 * answered from the map alone. A write goes to SQLite first and reaches the map only once SQLite
 * has accepted it, so a refused write leaves both as they were. A batch holds the store's
 * recursive lock from start to end and records earlier values, which lets a roll-back restore the
 * map along with the table.
 */
#include "engine/platform/PrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// These numbers are stored in the kind column, so changing one would make existing rows load as
// another kind or be ignored.
enum Kind : int { KindString = 0, KindInt = 1, KindFloat = 2 };

// Errors that say the file is not a usable store, as opposed to being in use or refused by
// the disk.
bool IsDamage(int code) {
    // Extended result codes carry the primary code in their low byte: SQLITE_BUSY_RECOVERY is 261,
    // and 261 & 0xff is 5, SQLITE_BUSY. Without the mask the extended forms would match no case.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:  // a database of another shape
            return true;
        default:
            return false;
    }
}

bool IsLocked(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// Carries an SQLite failure out of OpenDatabase and Load to Open, which picks the response from
// the code and turns it into an InvalidOperationException where it gives up.
struct OpenError {
    int code;
    std::string message;
};

// UTC time to the second, without characters that are awkward in file names. Two calls within one
// second give the same text, so SetAside adds a counter when the name is taken.
std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

}  // namespace

// Made absolute at once, so a later change of working directory cannot point the messages or the
// renames at another place.
PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::filesystem::absolute(file)) { Open(); }

// Only the table is rolled back here; the map dies with the store, so its undo records need no
// replay.
PrefsStore::~PrefsStore() {
    if (inBatch_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    CloseDatabase();
}

// Tries at most twice. A damaged file is moved aside after the first attempt and a new one is
// created; any OpenError in the second attempt is final, so this cannot loop. A locked file or
// another kind of error ends the open without moving anything.
void PrefsStore::Open() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // The error code is tested rather than the return value, which is false for a folder that
    // already exists.
    if (ec) {
        throw InvalidOperationException("Cannot create the data folder " + file_.parent_path().string() +
                                        " for the preferences store: " + ec.message());
    }
    try {
        OpenDatabase();
        Load();
        return;
    } catch (const OpenError& error) {
        // The handle must be released before the file is renamed. It also has to happen here
        // because a constructor that throws never reaches the destructor.
        CloseDatabase();
        if (IsLocked(error.code)) {
            throw InvalidOperationException("The preferences store " + file_.string() +
                                            " is in use by another running game; close that game and start again");
        }
        if (!IsDamage(error.code)) {
            throw InvalidOperationException("Cannot open the preferences store " + file_.string() + ": " +
                                            error.message);
        }
        SetAside(error.message);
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

// Leaves db_ and both prepared statements ready, or throws OpenError with whatever was opened so
// far still in the members; the caller then runs CloseDatabase.
void PrefsStore::OpenDatabase() {
    if (std::filesystem::is_directory(file_)) throw OpenError{SQLITE_CANTOPEN, "the path is a folder"};
    if (std::filesystem::exists(file_) && ::access(file_.c_str(), R_OK | W_OK) != 0) {
        throw OpenError{SQLITE_CANTOPEN, "the file cannot be read and written"};
    }
    // NOMUTEX leaves the connection without a mutex of its own, so calls that share it after the
    // open have to be made under lock_.
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and that handle holds the
        // detailed message. It still has to be closed.
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        throw OpenError{rc, message};
    }
    sqlite3_extended_result_codes(db_, 1);
    // A game that is just quitting may hold the file for a moment longer.
    sqlite3_busy_timeout(db_, 300);
    auto exec = [this](const char* sql) {
        char* err = nullptr;
        int code = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        if (code != SQLITE_OK) {
            // The message is copied before sqlite3_free releases it; freeing a null pointer does
            // nothing.
            std::string message = err != nullptr ? err : sqlite3_errstr(code);
            sqlite3_free(err);
            throw OpenError{code, message};
        }
    };
    // Exclusive locking keeps a second game out for as long as this one runs; it also keeps
    // the WAL index in process memory, so no shared-memory file is needed.
    exec("PRAGMA locking_mode=EXCLUSIVE");
    exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL makes every commit durable against a killed process; only a power cut
    // can lose the newest commits, and it still cannot corrupt the file.
    exec("PRAGMA synchronous=NORMAL");
    // Takes the write lock right away, so a file held by another process shows up as a busy error
    // during the open and not at some later write.
    exec("BEGIN IMMEDIATE");
    // The value column has no declared type, so SQLite stores what was bound without converting
    // it; Load relies on that when it compares the stored type with the kind.
    exec("CREATE TABLE IF NOT EXISTS prefs(name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    exec("COMMIT");

    // The journal mode answers the file's own state: anything but wal means the pragma failed.
    sqlite3_stmt* check = nullptr;
    // A sound database answers with one row reading "ok"; any other first row describes a problem
    // and becomes the reason for setting the file aside.
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        throw OpenError{sqlite3_errcode(db_), sqlite3_errmsg(db_)};
    }
    int step = sqlite3_step(check);
    std::string verdict = step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (step != SQLITE_ROW || verdict != "ok") {
        throw OpenError{SQLITE_CORRUPT, "integrity check failed: " + (verdict.empty() ? sqlite3_errmsg(db_) : verdict)};
    }

    // Both statements are compiled once and reused until CloseDatabase. The upsert replaces kind
    // together with value, so an entry may change from text to integer without being deleted
    // first.
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(name, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(name) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE name = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_,
                           nullptr) != SQLITE_OK) {
        throw OpenError{sqlite3_errcode(db_), sqlite3_errmsg(db_)};
    }
}

void PrefsStore::Load() {
    // A first attempt may have loaded some rows before it failed; they must not mix with those of
    // the new store.
    entries_.clear();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, kind, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
        throw OpenError{sqlite3_errcode(db_), sqlite3_errmsg(db_)};
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // The byte count is used rather than a terminating zero, so names with embedded zero bytes
        // come back whole.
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
            // The row stays in the table but not in the map, so HasKey and DeleteKey treat it as
            // absent. Writing the same name replaces it, and DeleteAll removes it.
            Log::Warning("Preferences store " + file_.string() + ": entry '" + name +
                         "' has an unknown kind and is ignored");
        }
    }
    sqlite3_finalize(select);
    // The loop also ends on a read error, so anything but SQLITE_DONE means the map is incomplete
    // and the open must not succeed.
    if (rc != SQLITE_DONE) throw OpenError{rc, sqlite3_errmsg(db_)};
}

// Works on a half-opened store too, since finalizing null does nothing, and can be repeated
// because the pointers are reset. Statements go first: sqlite3_close_v2 keeps a connection alive,
// with its file, while statements remain.
void PrefsStore::CloseDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Expects the database to be closed already. A failed rename throws, which leaves the unreadable
// file where it was and prevents a new store from being started over it.
void PrefsStore::SetAside(const std::string& reason) {
    std::filesystem::path target;
    // Looks for a free name so that an earlier set-aside file is not overwritten: first
    // ".damaged-" plus the stamp, then the same with "-1", "-2" and so on.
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
            // The suffix is added to the new name, so the journal still sits beside its database
            // under the name SQLite looks for.
            std::filesystem::path to = target;
            to += companion;
            std::filesystem::rename(from, to, ec);
        }
    }
    setAside_ = target;
    Log::Error("The preferences store " + file_.string() + " cannot be read (" + reason + "); it is kept as " +
               target.string() + " and a new store is started");
}

// Reads the connection's latest error, so it must be called before another SQLite call replaces
// that message.
void PrefsStore::Fail(const std::string& what, int code) const {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    std::string text = "The preferences store " + file_.string() + " refused " + what + ": " + message;
    Log::Error(text);
    throw InvalidOperationException(text);
}

// Call this before changing the map. Only the first touch of a name in a batch counts: if an entry
// goes from 5 to 7 to 9, undo_ keeps 5. An empty optional means the entry did not exist, so
// roll-back erases it. After DeleteAll the full copy in undoAll_ already covers every name.
void PrefsStore::Remember(const std::string& name) {
    if (!inBatch_ || undoAll_ || undo_.count(name) != 0) return;
    auto it = entries_.find(name);
    undo_[name] = it == entries_.end() ? std::nullopt : std::optional<Value>(it->second);
}

void PrefsStore::Put(const std::string& name, Value value) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    sqlite3_reset(upsert_);
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying, so name and value must
    // stay unchanged until the bindings are cleared; value is moved into the map only after that.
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
        // A double represents every finite float exactly, so the cast back in Load returns the
        // same number.
        sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(value)));
    }
    rc = sqlite3_step(upsert_);
    // Resetting ends the statement even after a failure, and SQLite keeps the error message for
    // Fail.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) Fail("to write '" + name + "'", rc);
    Remember(name);
    entries_[name] = std::move(value);
}

void PrefsStore::SetString(const std::string& name, const std::string& value) { Put(name, value); }
void PrefsStore::SetInt(const std::string& name, int32_t value) { Put(name, value); }
void PrefsStore::SetFloat(const std::string& name, float value) { Put(name, value); }

// Returns a copy, so the result stays valid after the lock is released and the entry changes.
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

// No conversion between kinds: an entry written with SetFloat as 3.0 gives nothing here, just like
// a missing one.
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

void PrefsStore::DeleteKey(const std::string& name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // An absent entry costs no disk access and leaves no undo record.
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
    // Must run before the map is cleared. Example: with a=1 stored, a batch sets a=2 and b=3, then
    // deletes all. The copy starts as a=2, b=3; undo_ turns a back to 1 and drops b, leaving a=1.
    // A second DeleteAll in the batch keeps this first copy.
    if (inBatch_ && !undoAll_) {
        // Restoring the full copy covers everything touched earlier in the batch as well.
        std::unordered_map<std::string, Value> before = entries_;
        for (auto& [name, old] : undo_) {
            if (old) before[name] = *old;
            else before.erase(name);
        }
        undoAll_ = std::move(before);
        undo_.clear();
    }
    entries_.clear();
}

// A snapshot in the map's unspecified order; sort it if the order matters.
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

// The lock is kept until the batch ends, so other threads wait for their reads and writes, while
// the owning thread can go on using the store because the mutex is recursive. The batch must
// therefore end on the thread that opened it.
PrefsStore::Batch::Batch(PrefsStore& store) : store_(store) {
    store_.lock_.lock();
    // The recursive mutex does not stop the same thread from getting here twice, so the flag does.
    // The lock is released by hand because the destructor does not run after a throwing
    // constructor.
    if (store_.inBatch_) {
        store_.lock_.unlock();
        throw InvalidOperationException("The preferences store " + store_.file_.string() +
                                        " already has an open batch");
    }
    int rc = sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        store_.lock_.unlock();
        store_.Fail("to start a batch", rc);
    }
    store_.inBatch_ = true;
    store_.undo_.clear();
    store_.undoAll_.reset();
}

// A second call does nothing. On success the undo records are dropped and the lock is released; on
// failure done_ stays false and the lock stays held until the destructor.
void PrefsStore::Batch::Commit() {
    if (done_) return;
    int rc = sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor rolls back, in memory too.
        store_.Fail("to commit a batch", rc);
    }
    done_ = true;
    store_.inBatch_ = false;
    store_.undo_.clear();
    store_.undoAll_.reset();
    store_.lock_.unlock();
}

// Restores table and map before unlocking, so no other thread sees one without the other. Either
// undoAll_ or undo_ holds records, never both, because DeleteAll empties undo_ and Remember adds
// nothing afterwards.
PrefsStore::Batch::~Batch() {
    if (done_) return;
    sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (store_.undoAll_) store_.entries_ = std::move(*store_.undoAll_);
    for (auto& [name, old] : store_.undo_) {
        if (old) store_.entries_[name] = std::move(*old);
        else store_.entries_.erase(name);
    }
    store_.inBatch_ = false;
    store_.undo_.clear();
    store_.undoAll_.reset();
    store_.lock_.unlock();
}

}  // namespace engine
