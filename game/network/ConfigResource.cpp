#include "game/network/ConfigResource.h"

#include <fstream>
#include <mutex>
#include <sstream>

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
    // TEMP until engine resources land.
    std::ifstream file("assets/Resources/" + path + ".json", std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::optional<std::string> ConfigResource::LoadText(const std::string& path) {
    Source source;
    {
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
