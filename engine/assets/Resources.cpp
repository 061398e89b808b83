/*
 * Turns an asset type and a content path into a shared asset and keeps the result for later
 * requests. Loaders register per type, the text one during static initialisation; LoadErased then
 * answers from the cache, or runs the matching loader and records the asset both by type and path
 * and by address. The two maps must change together, and the generation counter tells holders of
 * looked-up assets that entries have gone.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <sstream>
#include <unordered_map>

#include "engine/core/EngineContext.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

// Loaded content outlives Reset: it is the same files until the content folder changes.
// Entries are found by a key of the path's characters, so that a hit copies no path.
struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        // The type is part of the key, so one path can be cached separately for two asset types.
        if (a.first != b.first) return a.first < b.first;
        return std::string_view(a.second) < std::string_view(b.second);
    }
};

struct Cache {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>, KeyLess> entries;
    // Keys are raw addresses, good only while entries holds the asset: a stale one could match a
    // new object at the same address.
    std::unordered_map<const void*, std::string> paths;
    uint64_t generation = 1;
};

Cache& C() { return Context().Get<Cache>(); }

// Filled by static initialisers (one loader per asset type): the process's, in no context.
using LoaderMap = std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>>;
LoaderMap& Loaders() {
    // A local static is built on first use, so static initialisers can register loaders in
    // whatever order they run.
    static LoaderMap loaders;
    return loaders;
}

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const bool textLoader = [] {
    Resources::RegisterLoader<TextAsset>([](const std::string& path) -> std::shared_ptr<TextAsset> {
        // The empty extension comes last, so a path that already carries its suffix works too:
        // "CSV/level.csv" can find that very file, and the asset is then named "level.csv".
        auto file = Resources::FindFile(path, {".txt", ".csv", ".json", ".bytes", ".xml", ""});
        if (!file) return nullptr;
        std::string name = std::filesystem::path(path).filename().string();
        return std::make_shared<TextAsset>(name, *file, ReadFile(*file));
    });
    return true;
}();

}  // namespace

std::string Resources::root() { return Application::dataPath() + "/Resources"; }

std::optional<std::string> Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    namespace fs = std::filesystem;
    if (path.empty()) return std::nullopt;
    fs::path base = fs::weakly_canonical(fs::path(root()));
    fs::path wanted = fs::weakly_canonical(base / path);
    // Refuse paths that climb out of the Resources folder.
    auto rel = wanted.lexically_relative(base);
    // With ".." already resolved, "CSV/../../x" comes out as "../x" relative to the base and is
    // refused. An absolute path replaces the base in the join and meets the same check.
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    std::error_code ec;
    for (const auto& ext : extensions) {
        fs::path candidate = wanted;
        candidate += ext;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    auto& c = C();
    if (auto it = c.entries.find(std::make_pair(type, path)); it != c.entries.end()) return it->second;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end())
        throw InvalidOperationException(std::string("No resource loader for asset type ") + type.name());
    const std::string owned(path);
    std::shared_ptr<void> asset = loader->second(owned);
    // A miss is not cached, so a file that appears later can be found by the next call.
    if (!asset) return nullptr;
    c.entries[std::make_pair(type, owned)] = asset;
    c.paths[asset.get()] = owned;
    return asset;
}

void Resources::RegisterErased(std::type_index type, Loader loader) { Loaders()[type] = std::move(loader); }

std::string Resources::PathOf(const void* asset) {
    auto it = C().paths.find(asset);
    return it == C().paths.end() ? std::string() : it->second;
}

int Resources::UnloadUnusedAssets() {
    auto& c = C();
    int dropped = 0;
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        if (it->second.use_count() == 1) {
            c.paths.erase(it->second.get());
            it = c.entries.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped > 0) ++c.generation;
    return dropped;
}

void Resources::ClearCache() {
    // Assets still held elsewhere survive this, but PathOf returns empty for them and the next
    // load runs the loader again.
    C().entries.clear();
    C().paths.clear();
    ++C().generation;
}

uint64_t Resources::cacheGeneration() { return C().generation; }

size_t Resources::cachedCount() { return C().entries.size(); }

}  // namespace engine
