// SceneManager::LoadScene (declared with the scene model in engine/core/Scene.h): a scene file is
// {"name": ..., "objects": [object entries]}, read with the prefab builder.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"

namespace engine {

// Reads a scene file, builds its object trees in memory and only then touches the loaded scenes,
// so that a failure in reading, parsing or building leaves them as they were. Single mode unloads
// the other scenes except the persistent one and makes the new scene active; other modes add the
// scene beside them.
Scene* SceneManager::LoadScene(const std::string& path, LoadSceneMode mode) {
    namespace fs = std::filesystem;
    // Relative paths start at the data folder, not at the working directory.
    fs::path file = fs::path(path).is_absolute() ? fs::path(path) : fs::path(Application::dataPath()) / path;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MissingObjectException("Scene file not found: " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    Json root;
    try {
        root = Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        throw ContentException(file.string(), "", std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
        throw ContentException(file.string(), "/objects", "a scene is {\"name\": ..., \"objects\": [...]}");
    // Build everything first, so a broken file changes nothing.
    std::vector<std::unique_ptr<GameObject>> built;
    // The third entry is built with "/objects/2" as its location, so an error can point to the
    // exact spot in the file.
    for (size_t i = 0; i < root["objects"].size(); ++i)
        built.push_back(BuildTree(root["objects"][i], file.string(), "/objects/" + std::to_string(i)));
    if (mode == LoadSceneMode::Single) {
        for (Scene* s : LoadedScenes())
            if (s != PersistentScene()) UnloadScene(s);
    }
    // Without a name, "levels/intro.json" becomes the scene "intro".
    std::string name = root.value("name", file.stem().string());
    Scene* scene = CreateScene(name);
    scene->path_ = file.string();
    if (mode == LoadSceneMode::Single) SetActiveScene(scene);
    // release() gives up ownership, so from here on the placed object is no longer freed by this
    // vector.
    for (auto& g : built) PlaceBuilt(g.release(), nullptr, scene);
    return scene;
}

}  // namespace engine
