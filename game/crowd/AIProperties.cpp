/*
 * Builds the tuning record by parsing JSON and passing a field reader through Reflect, and
 * registers a loader so that the resource system can do this from a path.
 */
#include "game/crowd/AIProperties.h"

#include <fstream>
#include <sstream>

#include "engine/assets/Reflection.h"

namespace Runtime {

std::shared_ptr<AIProperties> AIProperties::FromJson(const std::string& text, const std::string& file) {
    engine::Json root;
    try {
        root = engine::Json::parse(text);
    } catch (const engine::Json::parse_error& e) {
        // Rethrown as a ContentException so that a syntax error also names the file.
        throw engine::ContentException(file, "", e.what());
    }
    engine::ReadContext ctx;
    ctx.file = file;
    // A bare number or an array is valid JSON and gets past the parser, so the shape is checked
    // separately.
    if (!root.is_object()) ctx.Fail("", "expected an object of tuning fields");
    auto props = std::make_shared<AIProperties>();
    engine::JsonFieldReader reader(root, ctx, "");
    props->Reflect(reader);
    // "name" is tolerated although the record has no such field.
    reader.CheckUnknown({"name"});
    return props;
}

namespace {
// The constant exists for its initializer, which registers the loader during static
// initialization.
const bool loaderRegistered = [] {
    engine::Resources::RegisterLoader<AIProperties>([](const std::string& path) -> std::shared_ptr<AIProperties> {
        auto file = engine::Resources::FindFile(path, {".json", ".asset.json"});
        if (!file) return nullptr;
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return AIProperties::FromJson(ss.str(), *file);
    });
    return true;
}();
}  // namespace

}  // namespace Runtime
