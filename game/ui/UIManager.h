#pragma once
// The single owner of what screens put on the display: windows (a template instantiated once,
// then shown and hidden), world objects in the lowest layer, render-texture rigs, additive
// scenes, and the wiring of buttons (every bound press gives a short vibration first when the
// player has vibration on). Windows and world objects are addressed by WindowID strings and
// placed by UILayer; templates come from ResourcePool.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "game/core/MonoSingleton.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class CanvasGroup;
class Prefab;
}  // namespace engine

namespace Runtime {

class LongPressButton;
class TransitionButton;
class UGUIClickEventListener;

class UIManager : public Modules::Patterns::MonoSingleton<UIManager> {
public:
    using PointerCallback = std::function<void(engine::PointerEventData&)>;

    // Parent of each layer's windows and objects, and each layer's camera, indexed by UILayer.
    std::vector<engine::Ref<engine::Canvas>> _CanvasRefs;
    std::vector<engine::Ref<engine::Camera>> _CameraRefs;
    // Root "RenderTextureGroup" of the render-texture rigs.
    engine::Ref<engine::Transform> _RTGroup;
    // Render layer of the rigs and their cameras.
    int _RTLayer = 0;
    // Spacing of the rigs along x.
    float _RTOffset = 50;

    template <class V>
    void Reflect(V& v) {
        v("_CanvasRefs", _CanvasRefs);
        v("_CameraRefs", _CameraRefs);
        v("_RTGroup", _RTGroup);
        v("_RTLayer", _RTLayer);
        v("_RTOffset", _RTOffset);
    }

    void Awake() override;
    // Escape pressed this frame goes to HandleBack.
    void Update() override;

    // ---- windows
    // Creates the window on first use and shows it unless it is open. The layer is recorded
    // when the instance is created; re-opening leaves it where it was.
    void OpenWindow(const std::string& windowId, int layer);
    // Hides an open window; with forceClear it is destroyed at once and the next open loads a
    // fresh instance.
    void CloseWindow(const std::string& windowId, bool forceClear = false);
    // Closes every open window and destroys every loaded one, open or not: the next opening of
    // any window makes a fresh instance, stacked in the order of the new openings.
    void DestroyAllWindows();
    // A component of an open window; none when the window is not open.
    template <class T>
    T* GetOpenedWindowComponent(const std::string& windowId) const {
        engine::GameObject* go = OpenedOrNull(windowId);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The open window; throws KeyNotFoundException when it is not open.
    engine::GameObject* GetOpenedWindow(const std::string& windowId) const;
    bool IsWindowLoaded(const std::string& windowId) const;
    bool IsWindowOpened(const std::string& windowId) const;
    bool IsOpen(const std::string& windowId) const { return IsWindowOpened(windowId); }
    // Open and the only open window on any layer.
    bool IsOpenOnly(const std::string& windowId) const;
    bool IsOpenAtLayer(const std::string& windowId, int layer) const;
    // The open windows, the top-most (highest layer, then latest in its layer) first.
    std::vector<engine::GameObject*> OpenedWindowsTopFirst() const;
    // Escape or a phone's back button: the top open window with a close action takes it. A
    // window over the play area without one (the loading screen) stops it there. False when
    // nothing was closed.
    bool HandleBack();
    // Some open window covers the play area: the boss stands still.
    bool IsPlayAreaCovered() const;
    // The same, asked of the manager if there is one, without making one.
    static bool PlayAreaCovered();

    // ---- world objects ("Levels/<name>", "Player"), from Prefabs/Windows/
    engine::GameObject* OpenSceneObject(const std::string& windowId, int layer, bool worldPositionStays);
    // Throws KeyNotFoundException for an identifier never opened.
    engine::GameObject* GetSceneObject(const std::string& windowId) const;
    bool IsSceneObjectOpen(const std::string& windowId) const;
    void CloseSceneObject(const std::string& windowId, bool forceClear = false);

    // ---- render-texture rigs, from Prefabs/WindowItems/, standing _RTOffset apart along x
    engine::GameObject* OpenRenderTexture(const std::string& prefabId);
    // With forceClear the rig is destroyed and the others close up the gap.
    void CloseRenderTexture(const std::string& prefabId, bool forceClear = false);
    // Builds an empty rig skeleton (a camera and a slot) under the rig root; an authoring aid.
    engine::GameObject* New();
    void CheckRTGroup();

    // ---- scenes loaded on top of the start scene, by name (Scenes/<name>.scene.json)
    void OpenScene(const std::string& sceneName);
    void ReloadScene(const std::string& sceneName);
    void CloseScene(const std::string& sceneName);

    // A copy of the template under the layer's parent: at the parent's position with no
    // rotation when worldPositionStays, else with the template's own local values. It becomes
    // the parent's last child, so later windows of a layer draw above earlier ones.
    engine::GameObject* InstantiateByCanvas(const engine::Prefab& original, int layer, bool worldPositionStays);
    engine::GameObject* InstantiateByCanvas(engine::GameObject* original, int layer, bool worldPositionStays);

    static void OpenCanvasGroup(engine::CanvasGroup* group);
    static void CloseCanvasGroup(engine::CanvasGroup* group);

    // ---- buttons. Each binding adds one handler: the global click (vibration) then onClick.
    // Handlers accumulate; rebinding code unbinds first.
    void BindBtnEvent(engine::Button* button, std::function<void()> onClick);
    void BindBtnEvent(TransitionButton* button, std::function<void()> onClick);
    // The long press calls only onLongPress, without vibration.
    void BindBtnEvent(LongPressButton* button, std::function<void()> onClick, std::function<void()> onLongPress);
    // Removes every handler added at run time.
    static void UnbindAllBtnEvents(engine::Button* button);
    // Returns the token that UnbindClickEvent takes.
    int BindClickEvent(UGUIClickEventListener* listener, std::function<void()> onClick);
    static void UnbindClickEvent(UGUIClickEventListener* listener, int token);
    // Nothing unless the object and all three callbacks are given; replaces earlier callbacks.
    static void AddDragEvent(engine::GameObject* go, PointerCallback onBeginDrag, PointerCallback onDrag,
                             PointerCallback onEndDrag);
    static void AddDropEvent(engine::GameObject* go, PointerCallback onDrop);

    // Vibrates when the player has vibration on.
    void Vibrate(std::int64_t milliseconds);
    void OnGlobalBtnClick();

    engine::Camera* GetCamera(int layer) const;
    engine::Canvas* GetCanvas(int layer) const;

    // Bookkeeping, for screens and tests.
    std::optional<int> RecordedLayer(const std::string& windowId) const;
    const std::vector<std::string>& RenderTexturePrefabs() const { return rtPrefabs; }
    int OpenedWindowCount() const;
    bool IsSceneRecorded(const std::string& sceneName) const { return scenes.count(sceneName) != 0; }

private:
    using ObjectMap = std::map<std::string, engine::Ref<engine::GameObject>>;
    engine::GameObject* OpenedOrNull(const std::string& windowId) const;
    // The live entry, dropping one whose object was destroyed behind the manager's back.
    static engine::GameObject* Live(ObjectMap& map, const std::string& id);
    static engine::GameObject* Live(const ObjectMap& map, const std::string& id);
    engine::Transform* LayerParent(int layer) const;
    void LayOutRenderTextures();
    std::function<void()> WithGlobalClick(std::function<void()> onClick);

    ObjectMap loadedWindows;
    ObjectMap openedWindows;
    ObjectMap sceneObjects;
    std::map<std::string, bool> scenes;
    std::map<std::string, int> windowLayers;
    std::vector<std::string> rtPrefabs;
};

}  // namespace Runtime
