#include "engine/platform/web/BrowserStorage.h"

#include <emscripten.h>

#include "engine/platform/PrefsStore.h"

namespace engine {

void BrowserStorage::FlushAfterEachCommit() { PrefsStore::commitListener = &BrowserStorage::Flush; }

void BrowserStorage::Flush() {
    // Asynchronous in the page, so the transaction that asked has completed before it runs.
    EM_ASM({
        if (Module.persistData) setTimeout(Module.persistData, 0);
    });
}

}  // namespace engine
