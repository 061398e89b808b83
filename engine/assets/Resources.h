#pragma once
// Loading of shipped content by path without extension, relative to assets/Resources, with a
// cache the engine owns. Load returns nullptr when nothing is found, as callers test for none.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class TextAsset {
public:
    TextAsset(std::string name, std::string path, std::string content)
        : name_(std::move(name)), path_(std::move(path)), content_(std::move(content)) {}
    const std::string& text() const { return content_; }
    std::vector<std::uint8_t> bytes() const { return {content_.begin(), content_.end()}; }
    const std::string& name() const { return name_; }
    // The file it came from, for error messages.
    const std::string& path() const { return path_; }

private:
    std::string name_;
    std::string path_;
    std::string content_;
};

class Resources {
public:
    // assets/Resources under Application::dataPath().
    static std::string root();

    // Finds "CSV/level" as a file with one of the given extensions (".csv", ...); the first that
    // exists wins. The path must stay inside the Resources folder.
    static std::optional<std::string> FindFile(const std::string& path, const std::vector<std::string>& extensions);

    // A path already loaded is found without a copy of it.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
    }

    // A loader for an asset type; it returns nullptr when the resource does not exist and
    // throws for a resource that exists but is broken.
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader) {
        RegisterErased(std::type_index(typeid(T)),
                       [loader](const std::string& p) -> std::shared_ptr<void> { return loader(p); });
    }

    // The resource path an asset was loaded from, or empty.
    static std::string PathOf(const void* asset);

    // Drops cached assets that nothing else holds; returns how many went.
    static int UnloadUnusedAssets();
    static void ClearCache();
    // Rises whenever cached assets are dropped: holders of looked-up assets look them up again.
    static uint64_t cacheGeneration();
    static size_t cachedCount();

private:
    using Loader = std::function<std::shared_ptr<void>(const std::string&)>;
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static void RegisterErased(std::type_index type, Loader loader);
};

}  // namespace engine
