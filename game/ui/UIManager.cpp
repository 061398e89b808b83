// The UI manager: windows, world objects and render-texture rigs by id, on their layers.
// Sections, in order:
//   set-up                 the layer roots, plain scene names
//   windows                opening, closing and finding windows
//   world objects          scene objects shown with the UI
//   render-texture rigs    3D rigs drawn into UI images
//   scenes                 additive UI scenes
//   placement              the parent of a layer, instantiating under a canvas, canvas groups
//   buttons                click, drop and vibration bindings; layer cameras and canvases
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/ui/GuiWindow.h"
#include "game/ui/InfoBox.h"
#include "game/ui/LongPressButton.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/TransitionButton.h"
#include "game/ui/UGUIClickEventListener.h"
#include "game/ui/UGUIDragEventListener.h"
#include "game/ui/UGUIDropEventListener.h"
#include "game/ui/Vibration.h"
#include "game/ui/Feedback.h"

// Keeps every window, world object, render-texture rig and extra scene under a string id, and
// makes, shows, hides or destroys it by that id. A window moves from loadedWindows (an instance
// exists) to openedWindows (it is showing) and back, while world objects and rigs share
// sceneObjects. The layer of all three kinds goes into windowLayers. Objects can be destroyed
// without the manager being told, so lookups go through Live or test the reference before using
// it. New windows and world objects hang under the canvas that LayerParent finds, so _CanvasRefs
// must be filled before the first open. Button bindings wrap the caller's handler so that the
// common press feedback runs before it.
ENGINE_REGISTER_COMPONENT(Runtime::UIManager)

namespace Runtime {

// ---- set-up -------------------------------------------------------------------------------------

namespace {

const char* const kRTGroupName = "RenderTextureGroup";

[[noreturn]] void MissingKey(const std::string& id) {
    throw engine::KeyNotFoundException("The given key '" + id + "' was not present in the dictionary.");
}

// Scene names become file paths: only plain names are taken.
bool IsPlainName(const std::string& name) {
    // Any of the three finds is enough to refuse: "Shop" and "v1.2" pass, "ui/Shop" fails on the
    // slash, and "a..b" fails on the double dot though it has no separator.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// "Home" becomes "Scenes/Home.scene.json".
std::string ScenePath(const std::string& sceneName) { return "Scenes/" + sceneName + ".scene.json"; }

}  // namespace

namespace {
// The manager that answers PlayAreaCovered; never made by asking.
engine::Ref<UIManager>& Current() {
    // A function-local static is built on the first call, so it does not depend on the
    // initialization order of other globals. It stays empty until a manager's Awake fills it.
    static engine::Ref<UIManager> current;
    return current;
}
}  // namespace

void UIManager::Awake() {
    // The topmost ancestor is passed, so the whole hierarchy the manager sits in is kept, not just
    // its own object.
    engine::DontDestroyOnLoad(transform()->root()->gameObject());
    Current() = this;
    // Does nothing when _RTGroup was already set through the reflected field.
    CheckRTGroup();
}

void UIManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) HandleBack();
}

// ---- windows ----------------------------------------------------------------------------------

engine::GameObject* UIManager::Live(ObjectMap& map, const std::string& id) {
    // Forgets an entry whose object is gone, so the next open treats the id as not loaded. Only
    // the map passed in is tidied; the same id may still stand in the other containers.
    auto it = map.find(id);
    if (it == map.end()) return nullptr;
    engine::GameObject* go = it->second.get();
    if (go == nullptr || go->IsDestroyed()) {
        map.erase(it);
        return nullptr;
    }
    return go;
}

// A const map cannot be tidied, so a dead entry is reported as null and left in place. That is why
// code that loops over or counts openedWindows has to test each object itself.
engine::GameObject* UIManager::Live(const ObjectMap& map, const std::string& id) {
    auto it = map.find(id);
    if (it == map.end()) return nullptr;
    engine::GameObject* go = it->second.get();
    return go && !go->IsDestroyed() ? go : nullptr;
}

void UIManager::OpenWindow(const std::string& windowId, int layer) {
    engine::GameObject* window = Live(loadedWindows, windowId);
    if (window == nullptr) {
        // Without a loaded instance, an entry in openedWindows can only be stale, so it goes even
        // if the load below fails.
        openedWindows.erase(windowId);
        auto original = ResourcePool::Instance().GetWindowItem(windowId);
        // On a missing template or a missing layer canvas nothing is recorded, so a later call
        // starts again from the beginning.
        if (!original) return;
        window = InstantiateByCanvas(*original, layer, false);
        if (window == nullptr) return;
        loadedWindows[windowId] = window;
        windowLayers[windowId] = layer;
    }
    // An open window returns here, so its transition is not played twice. The layer argument
    // matters only on creation: a window made on layer 2 and asked for on layer 3 stays on 2.
    if (Live(openedWindows, windowId)) return;
    // Recorded before the callbacks run, so code called from OnWindowOpen already sees the window
    // as open.
    openedWindows[windowId] = window;
    if (GuiWindow* gui = window->GetComponent<GuiWindow>()) {
        gui->OnOpenTransition();
        gui->OnWindowOpen();
    } else {
        engine::Log::Warning("UIManager: window '" + windowId +
                             "' has no GuiWindow on its root; shown without transition.");
        window->SetActive(true);
    }
}

void UIManager::CloseWindow(const std::string& windowId, bool forceClear) {
    engine::GameObject* window = Live(openedWindows, windowId);
    // A loaded but hidden window is not in openedWindows, so even forceClear does nothing for it;
    // DestroyAllWindows is what removes those.
    if (window == nullptr) return;
    // The callbacks below run window code, so the object is read again through this reference
    // afterwards instead of reusing the raw pointer.
    engine::Ref<engine::GameObject> keep = window;
    if (GuiWindow* gui = window->GetComponent<GuiWindow>()) {
        gui->OnCloseTransition();
        gui->OnWindowClose();
    } else {
        window->SetActive(false);
    }
    // Erased only after the callbacks, so inside OnWindowClose the window still counts as open.
    // Without forceClear the instance and its layer stay recorded for the next open.
    openedWindows.erase(windowId);
    if (forceClear) {
        if (engine::GameObject* go = keep.get()) {
            // Gone from the screen at once, whatever its close transition was doing.
            go->SetActive(false);
            engine::Object::Destroy(go);
        }
        loadedWindows.erase(windowId);
        windowLayers.erase(windowId);
    }
}

void UIManager::DestroyAllWindows() {
    // The ids are copied first because CloseWindow erases from openedWindows, which would
    // invalidate an iterator running over that map.
    std::vector<std::string> open;
    for (const auto& [id, ref] : openedWindows) open.push_back(id);
    for (const std::string& id : open) CloseWindow(id, true);
    // Closed windows too: a fresh instance of each is made, in opening order, when next opened.
    for (auto& [id, ref] : loadedWindows)
        if (engine::GameObject* go = ref.get(); go && !go->IsDestroyed()) {
            go->SetActive(false);
            engine::Object::Destroy(go);
        }
    loadedWindows.clear();
    // windowLayers also serves sceneObjects, so ids found there keep their entry: with "Shop" a
    // window and "Player" a world object, only "Shop" is dropped. Continuing from the iterator
    // that erase returns keeps the loop valid.
    for (auto it = windowLayers.begin(); it != windowLayers.end();)
        it = sceneObjects.count(it->first) ? std::next(it) : windowLayers.erase(it);
}

engine::GameObject* UIManager::OpenedOrNull(const std::string& windowId) const { return Live(openedWindows, windowId); }

engine::GameObject* UIManager::GetOpenedWindow(const std::string& windowId) const {
    engine::GameObject* go = OpenedOrNull(windowId);
    if (go == nullptr) MissingKey(windowId);
    return go;
}

bool UIManager::IsWindowLoaded(const std::string& windowId) const { return Live(loadedWindows, windowId) != nullptr; }

bool UIManager::IsWindowOpened(const std::string& windowId) const { return OpenedOrNull(windowId) != nullptr; }

int UIManager::OpenedWindowCount() const {
    // Entries of destroyed windows may linger in the map, so its size could be too high;
    // IsOpenOnly relies on this count of live ones.
    return static_cast<int>(std::count_if(openedWindows.begin(), openedWindows.end(),
                                          [](const auto& kv) { return kv.second && !kv.second->IsDestroyed(); }));
}

bool UIManager::IsOpenOnly(const std::string& windowId) const {
    return IsWindowOpened(windowId) && OpenedWindowCount() == 1;
}

bool UIManager::IsOpenAtLayer(const std::string& windowId, int layer) const {
    // The recorded layer outlives an ordinary close, so a matching layer alone does not prove that
    // the window is showing.
    auto recorded = RecordedLayer(windowId);
    return IsWindowOpened(windowId) && recorded && *recorded == layer;
}

std::vector<engine::GameObject*> UIManager::OpenedWindowsTopFirst() const {
    struct Entry {
        engine::GameObject* go;
        int layer;
        int sibling;
    };
    std::vector<Entry> entries;
    for (const auto& [id, ref] : openedWindows) {
        engine::GameObject* go = ref.get();
        if (go == nullptr || go->IsDestroyed()) continue;
        auto layer = windowLayers.find(id);
        // A window without a recorded layer counts as layer 0 and so sorts towards the bottom.
        entries.push_back({go, layer == windowLayers.end() ? 0 : layer->second, go->transform()->GetSiblingIndex()});
    }
    // Sibling indexes compare only children of one parent, so they decide only within a layer. A
    // window on layer 3 with sibling 0 comes before one on layer 2 with sibling 5, and on layer 2
    // sibling 5 comes before sibling 1.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.sibling > b.sibling;
    });
    std::vector<engine::GameObject*> out;
    for (const Entry& e : entries) out.push_back(e.go);
    return out;
}

bool UIManager::HandleBack() {
    // Walks a separate list, so a window that closes itself in OnBackPressed does not disturb the
    // iteration. Windows without a GuiWindow are passed over and never stop the search.
    for (engine::GameObject* go : OpenedWindowsTopFirst()) {
        GuiWindow* window = go->GetComponent<GuiWindow>();
        if (window == nullptr) continue;
        if (window->OnBackPressed()) return true;
        // Tested only after the window declined the press, so a covering window that can close
        // still does so, while one that cannot shields the windows beneath it.
        if (window->CoversPlayArea()) return false;
    }
    return false;
}

bool UIManager::IsPlayAreaCovered() const {
    for (const auto& [id, ref] : openedWindows) {
        engine::GameObject* go = ref.get();
        if (go == nullptr || go->IsDestroyed()) continue;
        if (GuiWindow* window = go->GetComponent<GuiWindow>(); window && window->CoversPlayArea()) return true;
    }
    return false;
}

bool UIManager::PlayAreaCovered() {
    // Before any manager's Awake has run the reference is empty and the answer is false.
    UIManager* ui = Current().get();
    return ui != nullptr && ui->IsPlayAreaCovered();
}

std::optional<int> UIManager::RecordedLayer(const std::string& windowId) const {
    auto it = windowLayers.find(windowId);
    if (it == windowLayers.end()) return std::nullopt;
    return it->second;
}

// ---- world objects ----------------------------------------------------------------------------

engine::GameObject* UIManager::OpenSceneObject(const std::string& windowId, int layer, bool worldPositionStays) {
    // An existing object is only shown again; layer and worldPositionStays are ignored. Rigs live
    // in the same map, so an id must not be used for both kinds.
    if (engine::GameObject* go = Live(sceneObjects, windowId)) {
        go->SetActive(true);
        return go;
    }
    auto original = ResourcePool::Instance().GetWindowItem(windowId);
    if (!original) return nullptr;
    engine::GameObject* go = InstantiateByCanvas(*original, layer, worldPositionStays);
    if (go == nullptr) return nullptr;
    sceneObjects[windowId] = go;
    windowLayers[windowId] = layer;
    go->SetActive(true);
    return go;
}

engine::GameObject* UIManager::GetSceneObject(const std::string& windowId) const {
    // Two different failures: an id without an entry throws, while an entry whose object was
    // destroyed returns null, so callers still have to check the result. A hidden object is
    // returned like a shown one.
    auto it = sceneObjects.find(windowId);
    if (it == sceneObjects.end()) MissingKey(windowId);
    return Live(sceneObjects, windowId);
}

bool UIManager::IsSceneObjectOpen(const std::string& windowId) const {
    engine::GameObject* go = Live(sceneObjects, windowId);
    // Closing without forceClear keeps the entry, so being in the map is not enough; the object's
    // own active flag decides.
    return go && go->activeSelf();
}

void UIManager::CloseSceneObject(const std::string& windowId, bool forceClear) {
    engine::GameObject* go = Live(sceneObjects, windowId);
    if (go == nullptr) return;
    // Meant for world objects. A rig has to go through CloseRenderTexture, which also takes it out
    // of rtPrefabs and moves the others up.
    go->SetActive(false);
    if (forceClear) {
        engine::Object::Destroy(go);
        sceneObjects.erase(windowId);
        windowLayers.erase(windowId);
    }
}

// ---- render-texture rigs ----------------------------------------------------------------------

void UIManager::CheckRTGroup() {
    // Can be called repeatedly: a group that is already set is kept, so rigs opened later join the
    // earlier ones.
    if (_RTGroup) return;
    engine::GameObject* group = engine::GameObject::Create(kRTGroupName);
    group->SetLayer(_RTLayer);
    // The rigs live as long as the manager that owns them.
    engine::DontDestroyOnLoad(group);
    _RTGroup = group->transform();
}

engine::GameObject* UIManager::OpenRenderTexture(const std::string& prefabId) {
    if (engine::GameObject* go = Live(sceneObjects, prefabId)) {
        go->SetActive(true);
        return go;
    }
    auto original = ResourcePool::Instance().GetWindowItemItem(prefabId);
    if (!original) return nullptr;
    // Comes after the template check, so a failed load leaves no new group behind.
    CheckRTGroup();
    engine::GameObject* go = engine::Instantiate(*original, _RTGroup.get(), false);
    sceneObjects[prefabId] = go;
    // This is the render layer of the rigs, not a UILayer index, so RecordedLayer means something
    // different for a rig than for a window.
    windowLayers[prefabId] = _RTLayer;
    // Live clears only the map, so an id can still be listed here after its rig was destroyed
    // elsewhere; removing it first keeps each id in the list once.
    rtPrefabs.erase(std::remove(rtPrefabs.begin(), rtPrefabs.end(), prefabId), rtPrefabs.end());
    // The number of rigs listed before this one picks its place: with the default spacing of 50,
    // three rigs opened in turn stand at x 0, 50 and 100.
    go->transform()->SetLocalPosition(engine::Vector3(_RTOffset * static_cast<float>(rtPrefabs.size()), 0, 0));
    rtPrefabs.push_back(prefabId);
    go->SetActive(true);
    return go;
}

void UIManager::CloseRenderTexture(const std::string& prefabId, bool forceClear) {
    engine::GameObject* go = Live(sceneObjects, prefabId);
    if (go == nullptr) return;
    go->SetActive(false);
    // A rig that is only hidden keeps its entry and its place in the row, so reopening it moves
    // nothing.
    if (!forceClear) return;
    // The id leaves the list before the layout runs, so the remaining rigs are numbered without
    // it: from A, B, C at 0, 50, 100, removing A puts B at 0 and C at 50.
    rtPrefabs.erase(std::remove(rtPrefabs.begin(), rtPrefabs.end(), prefabId), rtPrefabs.end());
    LayOutRenderTextures();
    engine::Object::Destroy(go);
    sceneObjects.erase(prefabId);
    windowLayers.erase(prefabId);
}

void UIManager::LayOutRenderTextures() {
    for (size_t i = 0; i < rtPrefabs.size(); ++i)
        if (engine::GameObject* rig = Live(sceneObjects, rtPrefabs[i]))
            rig->transform()->SetLocalPosition(engine::Vector3(_RTOffset * static_cast<float>(i), 0, 0));
}

engine::GameObject* UIManager::New() {
    // The skeleton is recorded neither in sceneObjects nor in rtPrefabs, so the close methods do
    // not know it and the row layout never moves it.
    CheckRTGroup();
    engine::GameObject* root = engine::GameObject::Create("RTObj", _RTGroup.get());
    root->SetLayer(_RTLayer);
    root->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
    // The text tells whoever builds the rig to create an empty RenderTexture and attach it to the
    // camera; no target texture is assigned here.
    root->AddComponent<InfoBox>()->SetText(
        "RenderTexture 根对象，配置 Camera 后可实现动态3渲2效果，具体步骤如下：\n1.创建一个空RenderTexture\n"
        "2.将RenderTexture挂载到Camera实例下");
    engine::GameObject* cameraGo = engine::GameObject::Create("Camera", root->transform());
    cameraGo->SetLayer(_RTLayer);
    auto* camera = cameraGo->AddComponent<engine::Camera>();
    // One bit per layer, so the camera draws just the rig layer: layer 5 gives 1 << 5 = 32.
    // Shifting by a negative count or by 32 and more is undefined, so such a layer gives an empty
    // mask, and the unsigned 1 keeps layer 31 from overflowing a signed int.
    camera->cullingMask = _RTLayer >= 0 && _RTLayer < 32 ? static_cast<int>(1u << _RTLayer) : 0;
    camera->clearFlags = engine::CameraClearFlags::Nothing;
    engine::GameObject* slot = engine::GameObject::Create("Slot", root->transform());
    slot->SetLayer(_RTLayer);
    // The text says that the 3D objects to be rendered belong under this slot.
    slot->AddComponent<InfoBox>()->SetText("在此层级下挂载需要渲染的3D对象");
    return root;
}

// ---- scenes -----------------------------------------------------------------------------------

void UIManager::OpenScene(const std::string& sceneName) {
    if (scenes.count(sceneName)) return;
    // A scene loaded by other code is left alone and not recorded, so ReloadScene and CloseScene
    // will ignore it.
    if (engine::SceneManager::GetSceneByName(sceneName)) return;
    // The one place where names are checked: the other two scene methods accept only names already
    // recorded, which have passed here.
    if (!IsPlainName(sceneName)) {
        engine::Log::Error("UIManager: scene name '" + sceneName + "' is not a plain name");
        return;
    }
    engine::SceneManager::LoadScene(ScenePath(sceneName), engine::LoadSceneMode::Additive);
    // Only the presence of the key is ever read, not its value. It is set after the load call, so
    // a load that throws leaves no record.
    scenes[sceneName] = true;
}

void UIManager::ReloadScene(const std::string& sceneName) {
    if (!scenes.count(sceneName)) return;
    // If the scene was unloaded elsewhere, this step is skipped and the scene is simply loaded
    // again.
    if (engine::Scene* loaded = engine::SceneManager::GetSceneByName(sceneName)) {
        engine::SceneManager::UnloadScene(loaded);
        scenes.erase(sceneName);
    }
    engine::SceneManager::LoadScene(ScenePath(sceneName), engine::LoadSceneMode::Additive);
    scenes[sceneName] = true;
}

void UIManager::CloseScene(const std::string& sceneName) {
    if (!scenes.count(sceneName)) return;
    if (engine::Scene* loaded = engine::SceneManager::GetSceneByName(sceneName))
        engine::SceneManager::UnloadScene(loaded);
    // Forgotten even when the scene was already gone, so that OpenScene can load it again.
    scenes.erase(sceneName);
}

// ---- placement --------------------------------------------------------------------------------

engine::Transform* UIManager::LayerParent(int layer) const {
    // Null covers both a layer outside _CanvasRefs and an empty slot in it. Callers must stop on
    // null, or the copy would be made without a parent.
    engine::Canvas* canvas = GetCanvas(layer);
    if (canvas == nullptr) {
        engine::Log::Error("UIManager: no parent set for layer " + std::to_string(layer) + " (_CanvasRefs)");
        return nullptr;
    }
    return canvas->transform();
}

engine::GameObject* UIManager::InstantiateByCanvas(const engine::Prefab& original, int layer, bool worldPositionStays) {
    engine::Transform* parent = LayerParent(layer);
    if (parent == nullptr) return nullptr;
    if (worldPositionStays)
        return engine::Instantiate(original, parent->position(), engine::Quaternion::identity(), parent);
    return engine::Instantiate(original, parent, false);
}

engine::GameObject* UIManager::InstantiateByCanvas(engine::GameObject* original, int layer, bool worldPositionStays) {
    engine::Transform* parent = LayerParent(layer);
    // The layer is looked up first, so a bad layer is logged even when the template is null.
    if (parent == nullptr || original == nullptr) return nullptr;
    if (worldPositionStays)
        return engine::Instantiate(original, parent->position(), engine::Quaternion::identity(), parent);
    return engine::Instantiate(original, parent, false);
}

void UIManager::OpenCanvasGroup(engine::CanvasGroup* group) {
    if (group == nullptr) return;
    group->alpha = 1;
    group->blocksRaycasts = true;
    group->interactable = true;
}

void UIManager::CloseCanvasGroup(engine::CanvasGroup* group) {
    if (group == nullptr) return;
    // All three go together: with alpha alone at 0, the group would be invisible but still catch
    // clicks. The object itself stays active, so its components keep running.
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
}

// ---- buttons ----------------------------------------------------------------------------------

std::function<void()> UIManager::WithGlobalClick(std::function<void()> onClick) {
    // A button can outlive the manager, so the handler holds a reference instead of a bare this.
    // Once the manager is gone the feedback is skipped, but the caller's onClick still runs.
    engine::Ref<UIManager> self = this;
    return [self, onClick = std::move(onClick)] {
        if (UIManager* m = self.get()) m->OnGlobalBtnClick();
        // Comes second, so the feedback is given even if the handler closes the window or throws.
        // An empty onClick is allowed and leaves a button with feedback only.
        if (onClick) onClick();
    };
}

void UIManager::BindBtnEvent(engine::Button* button, std::function<void()> onClick) {
    if (button == nullptr) return;
    button->onClick.AddListener(WithGlobalClick(std::move(onClick)));
}

void UIManager::BindBtnEvent(TransitionButton* button, std::function<void()> onClick) {
    // The cast selects the engine::Button overload; without it this overload would call itself
    // without end.
    BindBtnEvent(static_cast<engine::Button*>(button), std::move(onClick));
}

void UIManager::BindBtnEvent(LongPressButton* button, std::function<void()> onClick,
                             std::function<void()> onLongPress) {
    if (button == nullptr) return;
    button->onClick.AddListener(WithGlobalClick(std::move(onClick)));
    button->onLongPress.AddListener([onLongPress = std::move(onLongPress)] {
        // Calling an empty std::function throws, so a button bound without a long-press action has
        // to be tested for here.
        if (onLongPress) onLongPress();
    });
}

void UIManager::UnbindAllBtnEvents(engine::Button* button) {
    // Empties onClick alone; onLongPress handlers of a LongPressButton are not touched.
    if (button) button->onClick.RemoveAllListeners();
}

int UIManager::BindClickEvent(UGUIClickEventListener* listener, std::function<void()> onClick) {
    if (listener == nullptr) return 0;
    // std::function objects cannot be compared with each other, so the token is the only way to
    // remove just this handler later. Without a listener nothing is bound and 0 is returned.
    return listener->onClick.AddListener(WithGlobalClick(std::move(onClick)));
}

void UIManager::UnbindClickEvent(UGUIClickEventListener* listener, int token) {
    if (listener) listener->onClick.RemoveListener(token);
}

void UIManager::AddDragEvent(engine::GameObject* go, PointerCallback onBeginDrag, PointerCallback onDrag,
                             PointerCallback onEndDrag) {
    // The three callbacks are replaced as a set, so an incomplete set is refused and the earlier
    // ones stay in force.
    if (go == nullptr || !onBeginDrag || !onDrag || !onEndDrag) return;
    auto* listener = go->GetComponent<UGUIDragEventListener>();
    // An existing listener is reused, so repeated calls change the callbacks instead of adding
    // listeners that would each forward the same drag.
    if (listener == nullptr) listener = go->AddComponent<UGUIDragEventListener>();
    listener->onBeginDrag = std::move(onBeginDrag);
    listener->onDrag = std::move(onDrag);
    listener->onEndDrag = std::move(onEndDrag);
}

void UIManager::AddDropEvent(engine::GameObject* go, PointerCallback onDrop) {
    if (go == nullptr || !onDrop) return;
    auto* listener = go->GetComponent<UGUIDropEventListener>();
    if (listener == nullptr) listener = go->AddComponent<UGUIDropEventListener>();
    // A second call replaces the earlier drop callback. Unlike clicks, drags and drops get no
    // common press feedback.
    listener->Action = std::move(onDrop);
}

void UIManager::Vibrate(std::int64_t milliseconds) {
    // The setting is read on each call, so changing it takes effect with the next vibration.
    if (Data::DBCollection::CommonDataCollection::VibrationOn()) Vibration::Vibrate(milliseconds);
}

void UIManager::OnGlobalBtnClick() {
    // Played whatever the vibration setting is; only the line below depends on it.
    Feedback::Play(Effects::TAP);
    if (Data::DBCollection::CommonDataCollection::VibrationOn()) Vibration::Vibrate(Vibration::WEAK);
}

engine::Camera* UIManager::GetCamera(int layer) const {
    // Negative values are rejected before the cast to size_t, which would turn -1 into a huge
    // index. An empty slot also gives null, so callers check the result either way.
    if (layer < 0 || layer >= static_cast<int>(_CameraRefs.size())) return nullptr;
    return _CameraRefs[static_cast<size_t>(layer)].get();
}

engine::Canvas* UIManager::GetCanvas(int layer) const {
    // With five canvases set, layers 0 to 4 are looked up and 5 gives null.
    if (layer < 0 || layer >= static_cast<int>(_CanvasRefs.size())) return nullptr;
    return _CanvasRefs[static_cast<size_t>(layer)].get();
}

}  // namespace Runtime
