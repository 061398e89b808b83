#pragma once
// The preferences database behind PlayerPrefs: text, 32-bit integer and 32-bit float entries
// addressed by name, kept in one SQLite file. Every entry lives in memory after the open, so
// reads never touch the disk; every write is its own transaction in a WAL journal, so a write
// that has returned survives the process being killed and the file never tears.
//
// The file is held exclusively while the store is open. An open waits a moment for a game that
// is still quitting; a second running game is refused with a message naming the file. A file
// that SQLite finds is not a database or is malformed, or that is another program's database
// (it lacks the mark every store carries in its header), is renamed aside (never overwritten
// or deleted) and a fresh store takes its place. A file or folder that cannot be read or
// written (permissions, I/O) is never taken for damage: the open fails and leaves it alone.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    using Value = std::variant<std::string, int32_t, float>;

    // The mark in the header of every store (SQLite's application id), "SCrw". A database
    // without it is another program's, unless it is an older store of ours holding nothing but
    // a prefs table of our shape, which is adopted and marked.
    static constexpr int32_t ApplicationId = 0x53437277;

    // Opens or creates the store; creates the folder when missing. Throws
    // InvalidOperationException naming the folder or file when the folder cannot be used, the
    // store stays in use by another process, or the file cannot be read, written or set aside.
    explicit PrefsStore(std::filesystem::path file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Told as each write transaction commits, before SQLite returns, so it may only schedule
    // work: the browser build copies the store to the page's persistent storage after the frame.
    static inline void (*commitListener)() = nullptr;

    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file found at the open was moved; empty when none was.
    const std::filesystem::path& setAsideFile() const { return setAside_; }

    // Writes throw InvalidOperationException naming the file when the disk refuses them; the
    // entry then keeps its old value, in memory and on disk.
    void SetString(const std::string& name, const std::string& value);
    void SetInt(const std::string& name, int32_t value);
    void SetFloat(const std::string& name, float value);

    // None when the entry is absent or holds another kind of value.
    std::optional<std::string> GetString(const std::string& name) const;
    std::optional<int32_t> GetInt(const std::string& name) const;
    std::optional<float> GetFloat(const std::string& name) const;
    std::optional<Value> Get(const std::string& name) const;

    bool HasKey(const std::string& name) const;
    void DeleteKey(const std::string& name);
    void DeleteAll();
    std::vector<std::string> Keys() const;
    size_t Count() const;

    // Groups writes into one transaction: after a crash either all of them are there or none.
    // Without Commit the batch rolls back, in memory too.
    //
    // Batches nest, as scopes do (an inner one ends before its outer one): a batch opened while
    // another is open joins it, and only the outermost commits to disk. An inner batch that ends
    // without Commit dooms the whole: its writes stay in place until the outermost ends, whose
    // Commit then rolls everything back (in memory too) and throws InvalidOperationException.
    // The outermost ending without Commit rolls back as a single batch does.
    class Batch {
    public:
        explicit Batch(PrefsStore& store);
        ~Batch();
        void Commit();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        void End(bool commit);

        PrefsStore& store_;
        int depth_ = 0;
        bool done_ = false;
    };

    // Whether a batch is open (at any depth).
    bool InBatch() const;

private:
    enum class Identity { Ours, Fresh, Unmarked };

    void CheckFolder() const;
    void Open();
    void OpenDatabase();
    Identity Identify();
    void CloseDatabase();
    void SetAside(const std::string& reason);
    void Load();
    void Put(const std::string& name, Value value);
    [[noreturn]] void Fail(const std::string& what, int code) const;
    void Remember(const std::string& name);

    std::filesystem::path file_;
    std::filesystem::path setAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::unordered_map<std::string, Value> entries_;
    mutable std::recursive_mutex lock_;

    // Open batches: how deep they nest, whether an inner one ended without Commit, and the
    // values the touched entries had before the outermost, to restore on roll-back.
    int batchDepth_ = 0;
    bool batchDoomed_ = false;
    std::unordered_map<std::string, std::optional<Value>> undo_;
    std::optional<std::unordered_map<std::string, Value>> undoAll_;
};

}  // namespace engine
