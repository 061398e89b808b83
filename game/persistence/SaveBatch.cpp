/*
 * Tracks how deeply batches are nested and what each touched collection held, next to the store's
 * own batches. Remember adds snapshots while a batch is open; the outermost batch drops them once
 * the store has committed, or passes them to Undo. The depth and the snapshots are shared by the
 * whole process without a lock, so batches and collection changes belong on one thread.
 */
#include "game/persistence/SaveBatch.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/persistence/PersistentCollection.h"

namespace Modules::Database {
namespace {

// What a collection held when the open batch first touched it.
struct Kept {
    PersistentCollection* collection;
    std::optional<std::string> content;
    float lastCacheTime;
    bool updatedSinceLastCache;
};

struct OpenBatches {
    int depth = 0;
    std::vector<Kept> kept;
};

OpenBatches& Batches() {
    static OpenBatches open;
    return open;
}

}  // namespace

SaveBatch::SaveBatch() {
    // Opened before the depth is raised: if this throws, no destructor runs and the count is still
    // right.
    store_ = std::make_unique<engine::PrefsStore::Batch>(engine::PlayerPrefs::Store());
    OpenBatches& open = Batches();
    outermost_ = open.depth == 0;
    if (outermost_) open.kept.clear();
    ++open.depth;
}

SaveBatch::~SaveBatch() {
    if (done_) return;
    if (outermost_) {
        Undo();
        return;
    }
    done_ = true;
    --Batches().depth;
    store_.reset();  // dooms the outer batch
}

void SaveBatch::Commit() {
    if (done_) return;
    if (!outermost_) {
        // If this throws, done_ is still false, so the destructor lowers the depth.
        store_->Commit();
        done_ = true;
        --Batches().depth;
        store_.reset();
        return;
    }
    try {
        store_->Commit();
    } catch (...) {
        Undo();
        throw;
    }
    done_ = true;
    store_.reset();
    OpenBatches& open = Batches();
    open.depth = 0;
    open.kept.clear();
}

bool SaveBatch::IsOpen() { return Batches().depth > 0; }

void SaveBatch::Remember(PersistentCollection& collection) {
    OpenBatches& open = Batches();
    if (open.depth == 0) return;
    // The first snapshot wins; a later one would hold changes made inside the batch.
    for (const Kept& k : open.kept)
        if (k.collection == &collection) return;
    open.kept.push_back(
        {&collection, collection.SerializeCache(), collection.lastCacheTime, collection.updatedSinceLastCache});
}

void SaveBatch::Undo() {
    done_ = true;
    // Must come before the collections are refilled, as the fallback below loads from the store.
    store_.reset();  // rolls the store back, in memory too
    OpenBatches& open = Batches();
    // With the list moved out and the depth at zero, a Remember call during the loop adds nothing.
    std::vector<Kept> kept = std::move(open.kept);
    open.kept.clear();
    open.depth = 0;
    for (Kept& k : kept) {
        try {
            k.collection->DeserializeCache(k.content);
        } catch (const std::exception& error) {
            // Its own text never fails to parse; if it did, what the disk holds is the truth.
            engine::Log::Error(k.collection->StorageName() + ": cannot take back an undone change (" + error.what() +
                               "); reading the saved data again");
            try {
                k.collection->LoadPersistent();
            } catch (const std::exception& again) {
                engine::Log::Error(k.collection->StorageName() + ": the saved data cannot be read again (" +
                                   again.what() + ")");
            }
            continue;
        }
        // A collection first loaded inside the batch gets its -1 back, so its next Sync loads it
        // again.
        k.collection->lastCacheTime = k.lastCacheTime;
        k.collection->updatedSinceLastCache = k.updatedSinceLastCache;
    }
}

}  // namespace Modules::Database
