#pragma once
// The in-game developer console: a small draggable frame-rate button that expands into a
// window with eight tabs (DebugType): the captured engine log with counters and filters,
// memory figures, draw calls, system and device facts, screen settings with a screenshot,
// quality level, time and time scale, and the app's environment with a quit button. Drawn with
// the engine's immediate-mode GUI as an overlay; captions come from the asset
// "LocalizationData". It also owns an orbiting debug camera.
//
// It runs while the component is present and AllowDebugging is true. A release build allows it
// only when asked for (--debug-console). While it runs, F1 (or a three-finger tap) shows and
// hides it, and the engine's own panels move to F2.
#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/platform/SystemLanguage.h"
#include "game/debug/DebugType.h"
#include "game/debug/Localization.h"
#include "game/debug/LogData.h"

namespace engine {
class Camera;
class Component;
class Transform;
}  // namespace engine

namespace Runtime {

class DebugController : public engine::MonoBehaviour {
public:
    // The console font for Chinese captions: one under Resources wins, else the system's
    // (fonts-wqy-microhei, which scripts/install-deps installs); English captions use the
    // Latin one.
    static constexpr const char* CHINESE_FONT = "Fonts/WenQuanYiMicroHei-Console";
    static constexpr const char* CHINESE_SYSTEM_FONTS[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    };
    static constexpr const char* LATIN_FONT = "Fonts/DejaVuSans";
    static constexpr float FONT_SIZE = 16.0f;
    static constexpr int SHRUNK_WIDTH = 100, SHRUNK_HEIGHT = 60;
    static constexpr int EXPANDED_WIDTH = 700, EXPANDED_HEIGHT = 360;
    static constexpr engine::KeyCode TOGGLE_KEY = engine::KeyCode::F1;
    static constexpr engine::KeyCode PANELS_KEY = engine::KeyCode::F2;
    // The time-scale buttons, in their order.
    static constexpr float TIME_SCALES[] = {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f};

    static DebugController* Instance() { return _instance; }

    // Whether this process may run a console at all: debug builds may; release builds only when
    // the command line asks (--debug-console). Set before the console's scene loads.
    static bool debuggingPermitted();
    static void SetDebuggingPermitted(bool permitted);

    template <class V>
    void Reflect(V& v) {
        v("AllowDebugging", AllowDebugging);
        v("_isShowDebugCamera", _isShowDebugCamera);
        v("_debugCameraTarget", _debugCameraTarget);
        v("_debugCameraAngelX", _debugCameraAngelX);
        v("_debugCameraAngelY", _debugCameraAngelY);
        v("_debugCameraDistance", _debugCameraDistance);
    }

    bool AllowDebugging = true;
    bool _isShowDebugCamera = false;
    engine::Ref<engine::Transform> _debugCameraTarget;
    float _debugCameraAngelX = 90;
    float _debugCameraAngelY = 30;
    float _debugCameraDistance = 5;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // One engine log message; messages from other threads wait for the next frame.
    void LogCallback(const std::string& message, const std::string& stackTrace, engine::LogType type);
    // Clear button: no entries, zero counters, nothing selected, a white frame-rate button.
    void ClearLogs();
    // Draws the console with ImGui calls (the GUI overlay runs it every frame).
    void OnGUI();

    // Hides the console for one frame, writes that frame's screen to the screenshot folder,
    // then shows the console again.
    engine::RoutineHandle ScreenShot();
    // "ScreenShotImage_" + yyyyMMddhhmmss (12-hour clock) + ".png".
    static std::string ScreenShotFileName(const std::tm& localTime);
    // $XDG_PICTURES_DIR/ScreenShot/ on the desktop, else ScreenShot/ in the data folder.
    static std::filesystem::path ScreenShotFolder();
    // The file a shot at that time is written to: the name above, with "_2", "_3"... when a
    // shot of the same name is already there (the 12-hour name repeats every twelve hours).
    static std::filesystem::path ScreenShotPath(const std::filesystem::path& folder, const std::tm& localTime);

    // Raises the debug camera above every other camera.
    void DebugCameraDepthStick();
    // Lists the scene's transforms; clears the camera target and the selection.
    void RefreshSceneTransforms();
    // Lists the components of the selected transform.
    void RefreshTransformComponents();
    void SelectTransform(engine::Transform* transform) { _selectedTransform = transform; }

    // State, as the tabs show it.
    bool shown() const { return _shown; }
    void SetShown(bool shown) {
        _shown = shown;
        SyncOverlay();
    }
    bool expansion() const { return _expansion; }
    void SetExpansion(bool expanded);
    DebugType debugType() const { return _debugType; }
    void SetDebugType(DebugType type) { _debugType = type; }
    int fps() const { return _fps; }
    const engine::Color& fpsColor() const { return _fpsColor; }
    const engine::Rect& windowRect() const { return _windowRect; }
    const std::vector<LogData>& logInformations() const { return _logInformations; }
    int currentLogIndex() const { return _currentLogIndex; }
    void SelectLog(int index) { _currentLogIndex = index; }
    int infoLogCount() const { return _infoLogCount; }
    int warningLogCount() const { return _warningLogCount; }
    int errorLogCount() const { return _errorLogCount; }
    int fatalLogCount() const { return _fatalLogCount; }
    bool showInfoLog() const { return _showInfoLog; }
    bool showWarningLog() const { return _showWarningLog; }
    bool showErrorLog() const { return _showErrorLog; }
    bool showFatalLog() const { return _showFatalLog; }
    void SetShowInfoLog(bool v) { _showInfoLog = v; }
    void SetShowWarningLog(bool v) { _showWarningLog = v; }
    void SetShowErrorLog(bool v) { _showErrorLog = v; }
    void SetShowFatalLog(bool v) { _showFatalLog = v; }
    // The entries the list shows under the current filters.
    std::vector<const LogData*> VisibleLogs() const;
    engine::Camera* debugCamera() const;
    const std::shared_ptr<Localization>& localization() const { return _localization; }
    // The language the captions are shown in (English when no font has the Chinese glyphs).
    LanguageType language() const { return _language; }
    // The captions' language for the system's: Chinese only for a Chinese locale.
    static LanguageType LanguageFor(engine::SystemLanguage language);
    const std::string& Caption(int index) const;
    const std::vector<engine::Ref<engine::Transform>>& sceneTransforms() const { return _sceneTransforms; }
    const std::vector<engine::Ref<engine::Component>>& transformComponents() const { return _transformComponents; }
    engine::Transform* selectedTransform() const { return _selectedTransform.get(); }
    // The last frame the console window was drawn in, or -1.
    int lastDrawnFrame() const { return _lastDrawnFrame; }

    // Where the console's buttons were drawn in the last frame, by their stable ids ("fps",
    // "tab0".."tab7", "clear", "filter0".."filter3", "unload", "collect", "sleep",
    // "screenshot", "fullscreen", "lower", "raise", "timescale0".."timescale6", "quit"), in
    // the input's screen pixels (origin bottom left). Kept only while recording (tests press
    // the buttons through the pointer, as a player does).
    void SetRecordButtons(bool on) { _recordButtons = on; }
    std::optional<engine::Vector2> ButtonCenter(const std::string& id) const;

    // Texts the console writes itself, besides the captions.
    static constexpr const char* MISSING_LOCALIZATION = "丢失本地化配置文件！";
    static constexpr const char* LOWEST_QUALITY = " [最低]";
    static constexpr const char* HIGHEST_QUALITY = " [最高]";

private:
    static inline DebugController* _instance = nullptr;

    void ApplyLog(const std::string& message, const std::string& stackTrace, engine::LogType type);
    void DrainPendingLogs();
    void LoadCaptions();
    void ChooseFont();
    static std::optional<std::string> FindChineseFont();
    void ClaimKeys(bool claim);
    // Registers the console's overlay while it shows, removes it while it does not.
    void SyncOverlay();
    void FPSUpdate();
    void DebugCameraUpdate();
    bool ThreeFingerTap() const;
    engine::Routine ScreenShotRoutine();

    // The tabs.
    void DrawShrunk();
    void DrawExpanded();
    void DrawConsole();
    void DrawMemory();
    void DrawDrawCall();
    void DrawSystem();
    void DrawScreen();
    void DrawQuality();
    void DrawTime();
    void DrawEnvironment();
    bool Button(const char* id, const std::string& label, float width = 0, float height = 0);
    void Record(const char* id);
    void Line(int caption, const char* format, ...);
    const std::string& LowestHighest(bool highest) const;

    std::shared_ptr<Localization> _localization;
    LanguageType _language = LanguageType::Chinese;
    DebugType _debugType = DebugType::Console;
    int _fps = 0;
    engine::Color _fpsColor = engine::Color::white();
    float _lastShowFPSTime = 0;
    bool _expansion = false;
    bool _shown = true;
    engine::Rect _windowRect{0, 0, SHRUNK_WIDTH, SHRUNK_HEIGHT};
    bool _windowRectChanged = true;  // the next frame places the window at _windowRect
    std::vector<LogData> _logInformations;
    int _currentLogIndex = -1;
    int _infoLogCount = 0;
    int _warningLogCount = 0;
    int _errorLogCount = 0;
    int _fatalLogCount = 0;
    bool _showInfoLog = true;
    bool _showWarningLog = true;
    bool _showErrorLog = true;
    bool _showFatalLog = true;
    engine::Ref<engine::Camera> _debugCamera;
    std::vector<engine::Ref<engine::Transform>> _sceneTransforms;
    engine::Ref<engine::Transform> _selectedTransform;
    std::vector<engine::Ref<engine::Component>> _transformComponents;

    bool _started = false;
    bool _claimedKeys = false;
    engine::KeyCode _previousPanelsKey = engine::KeyCode::F1;
    int _logToken = 0;
    int _overlayToken = 0;
    bool _fontSet = false;
    bool _shotInFlight = false;
    int _lastDrawnFrame = -1;
    std::thread::id _mainThread;
    std::mutex _pendingMutex;
    std::vector<engine::LogMessage> _pendingLogs;
    std::atomic<bool> _hasPendingLogs{false};
    // Scratch kept between frames.
    std::string _windowTitle;
    std::vector<int> _visibleRows;
    int _detailIndex = -2;
    std::string _detailText;
    std::vector<std::string> _systemLines;
    bool _recordButtons = false;
    std::vector<std::pair<std::string, engine::Rect>> _buttons;
    char _label[512] = {};
};

}  // namespace Runtime
