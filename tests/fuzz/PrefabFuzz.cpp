// The prefab and scene JSON loader over any text, through its public calls: a text either
// builds a whole object tree or fails with a content error naming the file, and a built tree
// clones. The first byte picks prefab or scene. Built objects stay under an inactive holder
// (or are made inactive), so no component wakes: the loader is under test, not the game.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace engine;

namespace {

// The folder lives in static storage that outlasts every destructor, for the exit handler.
char sceneFolder[] = "/tmp/streetcrew-fuzz-scene-XXXXXX";

std::filesystem::path SceneFile() {
    static const bool made = [] {
        if (mkdtemp(sceneFolder) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(sceneFolder, ec);
        });
        return true;
    }();
    (void)made;
    return std::filesystem::path(sceneFolder) / "Fuzz.scene.json";
}

void LoadPrefab(const std::string& text) {
    std::shared_ptr<Prefab> prefab;
    if (fuzz::Refused([&] { prefab = Prefab::FromText("Prefabs/Fuzz", "Fuzz.json", text); })) return;
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    GameObject* built = nullptr;
    if (!fuzz::Refused([&] { built = Instantiate(*prefab, holder->transform()); })) {
        fuzz::Check(built != nullptr, "a prefab that loads builds nothing");
        fuzz::Check(!fuzz::Refused([&] { (void)Instantiate(built, holder->transform()); }),
                    "a built prefab does not clone");
    }
    Object::DestroyImmediate(holder);
}

void LoadScene(const std::string& text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception&) {
        root = nullptr;
    }
    // Text that is JSON has its top objects made inactive; any other text goes as it is.
    std::string written = text;
    if (root.is_object() && root.contains("objects") && root["objects"].is_array()) {
        for (Json& object : root["objects"]) {
            if (object.is_object()) object["active"] = false;
        }
        written = root.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    { std::ofstream(SceneFile(), std::ios::binary | std::ios::trunc) << written; }
    Scene* scene = nullptr;
    if (fuzz::Refused([&] { scene = SceneManager::LoadScene(SceneFile().string(), LoadSceneMode::Additive); })) {
        return;
    }
    SceneManager::UnloadScene(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    if (size == 0) return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    if (data[0] % 2 == 0)
        LoadPrefab(text);
    else
        LoadScene(text);
    return 0;
}
