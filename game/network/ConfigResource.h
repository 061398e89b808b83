#pragma once
// Where the configuration records come from: the engine's resources by default, or a source
// that a tool or a test installs.
#include <functional>
#include <optional>
#include <string>

namespace Modules::Config {

class ConfigResource {
public:
    using Source = std::function<std::optional<std::string>(const std::string& path)>;

    // The text of the record at a resource path such as "Config/NetworkConfig"; none when no
    // such resource exists.
    static std::optional<std::string> LoadText(const std::string& path);
    // Replaces the source of records; an empty source restores the engine's resources.
    static void SetSource(Source source);
};

}  // namespace Modules::Config
