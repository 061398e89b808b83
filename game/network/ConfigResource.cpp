/*
 * Fetches a record's text from the installed source, or from the engine's resources when none is
 * set. The source is shared by all callers and guarded by one mutex.
 */
#include "game/network/ConfigResource.h"

#include <mutex>

#include "engine/assets/Resources.h"

namespace Modules::Config {

namespace {

struct SourceHolder {
    std::mutex mutex;
    ConfigResource::Source source;
};

SourceHolder& Holder() {
    static SourceHolder holder;
    return holder;
}

std::optional<std::string> FromEngineResources(const std::string& path) {
    const auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) return std::nullopt;
    return asset->text();
}

}  // namespace

std::optional<std::string> ConfigResource::LoadText(const std::string& path) {
    Source source;
    {
        // The source is copied under the lock and called after it is released, so a slow source
        // blocks nobody and may itself call SetSource without deadlock.
        std::lock_guard lock(Holder().mutex);
        source = Holder().source;
    }
    return source ? source(path) : FromEngineResources(path);
}

void ConfigResource::SetSource(Source source) {
    std::lock_guard lock(Holder().mutex);
    Holder().source = std::move(source);
}

}  // namespace Modules::Config
