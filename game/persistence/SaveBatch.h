#pragma once
// The saves of one exchange (pay and receive, sell and credit, claim and advance) as one write:
// while a SaveBatch is open every collection writes into one batch of the preferences store, so
// a kill leaves all of the exchange on disk or none of it. Collections on the file back end are
// not covered; the game keeps none there.
//
// Batches nest as scopes do: an inner one joins the outer, and only the outermost commits. One
// that ends without Commit (an exception, an early return) undoes the whole exchange: the store
// rolls back and every collection changed or saved inside it gets back the content and the
// pending-save state it had before, so memory agrees with the disk again. An inner batch ending
// so dooms the outer one: the outermost's Commit then undoes everything and throws
// InvalidOperationException. Nothing is undone before the outermost ends.
#include <memory>

#include "engine/platform/PrefsStore.h"

namespace Modules::Database {

class PersistentCollection;

class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    void Commit();

    static bool IsOpen();
    // Called by a collection before it changes or saves: inside an open batch, the first call
    // keeps what the collection holds, to give it back if the batch is undone.
    static void Remember(PersistentCollection& collection);

private:
    void Undo();

    std::unique_ptr<engine::PrefsStore::Batch> store_;
    bool outermost_ = false;
    bool done_ = false;
};

}  // namespace Modules::Database
