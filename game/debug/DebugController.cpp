// The debug console: the log, FPS, a free camera, screenshots and the device panels.
// Sections, in order:
//   helpers        captions, local time, log colours
//   lifecycle      captions and fonts, keys, per-frame updates, the debug camera
//   log capture    the log feed, pending lines, clearing and filtering
//   screenshot     file names, the folder, the capture routine
//   drawing        the ImGui windows: console, memory, draw calls, system, screen, quality, time
#include "game/debug/DebugController.h"

#include <imgui.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <system_error>

#include "engine/app/SystemInfo.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Gui.h"

namespace Runtime {
// ---- helpers ------------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

#ifdef NDEBUG
// Starting value for the build type: off where NDEBUG is defined, on otherwise.
// SetDebuggingPermitted can override either.
std::atomic<bool> permitted{false};
#else
std::atomic<bool> permitted{true};
#endif

// Caption indices of the localisation asset.
namespace cap {
// These numbers are positions in the asset's caption list and must move with it. The four log
// filters are addressed as InfoFilter + 0 to 3, so captions 12 to 15 have to stay in the order
// info, warning, error, fatal.
constexpr int Title = 0, FPS = 1, Clear = 11, InfoFilter = 12;
// Indexed by the DebugType value, so the order here must be the order of that enum; caption 3 is
// not among the tabs.
constexpr int Tabs[] = {2, 4, 5, 6, 7, 8, 9, 10};
constexpr int MemoryHeading = 23, Reserved = 24, Allocated = 25, Unused = 26, HeapSize = 27, HeapUsed = 28;
constexpr int Unload = 29, Collect = 30, DrawCallHeading = 31, CachedResources = 86;
constexpr int SystemHeading = 40;  // then 41..54
constexpr int ScreenHeading = 55, Dpi = 56, ScreenSize = 57, Resolution = 58, Sleep = 59, NeverSleep = 60,
              SystemSetting = 61, ScreenShot = 62, FullScreen = 63;
constexpr int QualityHeading = 64, QualityLevel = 65, Lower = 66, Raise = 67;
constexpr int TimeHeading = 68, Now = 69, Realtime = 70, TimeScale = 71, TimeScaleSuffix = 72;
constexpr int EnvironmentHeading = 73, ProductName = 74, Identifier = 75, Version = 76, DataPath = 77, Company = 78,
              EngineVersion = 79, Edition = 80, Reachability = 81, NotReachable = 82, LocalNetwork = 83, Carrier = 84,
              Quit = 85;
}  // namespace cap

// ChooseFont adds these marks to the text it hands to SetFont, because they are not captions of
// the asset and their glyphs would otherwise not be asked for.
const std::string kLowestEnglish = " [lowest]";
const std::string kHighestEnglish = " [highest]";
const std::string kLowestChinese = DebugController::LOWEST_QUALITY;
const std::string kHighestChinese = DebugController::HIGHEST_QUALITY;

ImVec4 ToImGui(const engine::Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }

const engine::Color kGrey{0.6f, 0.6f, 0.6f, 1.0f};

// Uses localtime_r, which fills the caller's own struct, rather than localtime with its shared
// static buffer.
std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// strftime returns 0 when the result does not fit the 64 bytes, so an overlong pattern gives an
// empty string, not a cut one.
std::string Format(const std::tm& t, const char* pattern) {
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &t);
    return std::string(buffer, n);
}

// Folds the five engine log types into four labels: Assert becomes "Fatal" and Exception joins
// "Error". LineColor, VisibleLogs and DrawConsole compare these exact strings, so a label changed
// here must be changed there too.
const char* TypeText(engine::LogType type) {
    switch (type) {
        case engine::LogType::Assert:
            return "Fatal";
        case engine::LogType::Warning:
            return "Warning";
        case engine::LogType::Info:
            return "Info";
        case engine::LogType::Error:
        case engine::LogType::Exception:
            return "Error";
    }
    return "Info";
}

engine::Color LineColor(const std::string& type) {
    if (type == "Fatal" || type == "Error") return engine::Color::red();
    if (type == "Warning") return engine::Color::yellow();
    return engine::Color::white();
}

// Decimal megabytes, cut off rather than rounded: 1,999,999 bytes show as 1.
long long Megabytes(std::int64_t bytes) { return static_cast<long long>(bytes / 1000000); }

}  // namespace

bool DebugController::debuggingPermitted() { return permitted.load(); }
// Takes effect when set before Awake: Awake turns AllowDebugging off and Start skips its setup if
// the console is not permitted, and a later change reruns neither.
void DebugController::SetDebuggingPermitted(bool value) { permitted.store(value); }

// ---- lifecycle ----------------------------------------------------------------------------------

void DebugController::Awake() {
    _instance = this;
    // LogCallback compares against this thread to decide between applying a message at once and
    // queueing it, so Awake has to run on the thread that draws the console.
    _mainThread = std::this_thread::get_id();
    if (!debuggingPermitted()) AllowDebugging = false;
}

void DebugController::Start() {
    // Set before the permission check; OnEnable reads it to tell a later enabling from one that
    // comes before Start.
    _started = true;
    if (!debuggingPermitted()) return;  // a release build without --debug-console: nothing runs
    // Subscribing comes before LoadCaptions so that an error about the captions is already
    // captured in the console's own log.
    _logToken =
        engine::Log::Subscribe([this](const engine::LogMessage& m) { LogCallback(m.text, m.stackTrace, m.type); });
    LoadCaptions();
    engine::GameObject* cameraObject = engine::GameObject::Create("DebugCamera", transform());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // Matches the smallest distance DebugCameraUpdate allows between the camera and its target.
    camera->nearClipPlane = 0.01f;
    camera->SetEnabled(_isShowDebugCamera);
    _debugCamera = camera;
    // OnEnable leaves the keys alone until _started is set and the captions are loaded, so the
    // first claim is made here. Without captions the console cannot show, and the engine's panels
    // keep their key.
    if (_localization && isActiveAndEnabled()) ClaimKeys(true);
    SyncOverlay();
}

// On success this leaves _localization, _language, the font and the window title set. On failure
// it logs the reason and switches AllowDebugging off, so Update handles no keys and SyncOverlay
// adds no overlay.
void DebugController::LoadCaptions() {
    try {
        _localization = engine::Resources::Load<Localization>(Localization::ASSET_PATH);
    } catch (const std::exception& e) {
        // A broken asset is as unusable as a missing one; the error names the file and field.
        AllowDebugging = false;
        engine::Log::Error(std::string(MISSING_LOCALIZATION) + " " + e.what());
        return;
    }
    if (!_localization) {
        AllowDebugging = false;
        engine::Log::Error(std::string(MISSING_LOCALIZATION) + " (" + engine::Resources::root() + "/" +
                           Localization::ASSET_PATH + ".json)");
        return;
    }
    _language = LanguageFor(engine::GetSystemLanguage());
    ChooseFont();
    // Built after ChooseFont, which may have fallen back to English. ImGui takes the window's
    // identity from the part after ###, so the identity is the same in either language.
    _windowTitle = Caption(cap::Title) + "###DebugConsole";
}

// The captions speak the user's language where the asset has it: Chinese for a Chinese locale
// (plain, simplified or traditional), English for every other.
LanguageType DebugController::LanguageFor(engine::SystemLanguage language) {
    switch (language) {
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified:
        case engine::SystemLanguage::ChineseTraditional:
            return LanguageType::Chinese;
        default:
            return LanguageType::English;
    }
}

// A font shipped with the resources wins over the system ones, which are tried in list order. The
// error_code overload makes a path that cannot be examined count as absent instead of throwing.
std::optional<std::string> DebugController::FindChineseFont() {
    if (auto shipped = engine::Resources::FindFile(CHINESE_FONT, {".ttf", ".otf", ".ttc"})) return shipped;
    std::error_code ec;
    for (const char* file : CHINESE_SYSTEM_FONTS)
        if (fs::is_regular_file(file, ec)) return std::string(file);
    return std::nullopt;
}

// Chinese captions need a font with their glyphs; without one the console speaks English.
void DebugController::ChooseFont() {
    if (_language == LanguageType::Chinese) {
        // The font is asked for exactly the characters the console can show in this language: the
        // captions plus the two quality marks, which come from the class and not from the asset.
        const std::string text = _localization->AllCaptions(LanguageType::Chinese) + LOWEST_QUALITY + HIGHEST_QUALITY;
        std::string missing;
        const auto file = FindChineseFont();
        if (file && engine::Gui::SetFont(*file, FONT_SIZE, text, &missing)) {
            _fontSet = true;
            return;
        }
        // The warning tells three cases apart: no font file found, a file that yielded no list of
        // missing characters and so counts as unreadable, and a font that lacks the characters
        // named.
        engine::Log::Warning(std::string("DebugController: ") +
                             (!file ? std::string("no Chinese font (") + CHINESE_FONT + ".ttf under " +
                                          engine::Resources::root() + ", or " + CHINESE_SYSTEM_FONTS[0] + ")"
                              : missing.empty() ? "the font " + *file + " cannot be read"
                                                : "the font " + *file + " lacks " + missing) +
                             "; the console shows its English captions");
        // Changing _language here is what makes Caption and LowestHighest answer in English from
        // now on.
        _language = LanguageType::English;
    }
    const std::string text = _localization->AllCaptions(LanguageType::English) + kLowestEnglish + kHighestEnglish;
    // Without the shipped Latin font the GUI keeps the font it has and _fontSet stays false, so
    // OnDestroy does not reset a font this class did not set.
    if (const auto file = engine::Resources::FindFile(LATIN_FONT, {".ttf"}))
        _fontSet = engine::Gui::SetFont(*file, FONT_SIZE - 2, text);
}

void DebugController::OnEnable() {
    SyncOverlay();
    if (_started && _localization) ClaimKeys(true);
}

void DebugController::OnDisable() {
    // The overlay's callback holds this object's pointer, so it is taken down at once instead of
    // waiting for an Update that a disabled component may not get.
    if (_overlayToken) engine::Gui::RemovePanel(_overlayToken);
    _overlayToken = 0;
    ClaimKeys(false);
    // A screenshot cut short by the deactivation gives the console back.
    if (_shotInFlight) {
        _shotInFlight = false;
        AllowDebugging = true;
    }
}

void DebugController::OnDestroy() {
    // The log subscription captures this, so it must end before the object does. It is kept
    // through OnDisable, which means a disabled console goes on collecting messages.
    if (_logToken) engine::Log::Unsubscribe(_logToken);
    _logToken = 0;
    if (_overlayToken) engine::Gui::RemovePanel(_overlayToken);
    _overlayToken = 0;
    ClaimKeys(false);
    if (_fontSet) engine::Gui::ResetFont();
    _fontSet = false;
    // Another console may have taken over _instance in its own Awake; only the current holder
    // clears it.
    if (_instance == this) _instance = nullptr;
}

// While the console runs, its key is the one the engine's panels had; they move to the next.
void DebugController::ClaimKeys(bool claim) {
    // Makes repeated calls harmless. A second claim would otherwise save PANELS_KEY itself as the
    // previous key, and the original key would be lost.
    if (claim == _claimedKeys) return;
    _claimedKeys = claim;
    if (claim) {
        _previousPanelsKey = engine::Gui::toggleKey();
        engine::Gui::SetToggleKey(PANELS_KEY);
    } else if (engine::Gui::toggleKey() == PANELS_KEY) {
        engine::Gui::SetToggleKey(_previousPanelsKey);
    }
}

// Queued messages are taken over even while debugging is off, so nothing waits for the console to
// open. The toggle, frame rate and camera need AllowDebugging. SyncOverlay comes last so that a
// toggle shows its effect in the same update.
void DebugController::Update() {
    DrainPendingLogs();
    if (AllowDebugging) {
        if (engine::Input::GetKeyDown(TOGGLE_KEY) || ThreeFingerTap()) _shown = !_shown;
        FPSUpdate();
        DebugCameraUpdate();
    }
    SyncOverlay();
}

// The console's overlay is there only while the console shows: with nothing of it on screen
// the developer GUI does no work at all.
void DebugController::SyncOverlay() {
    const bool wanted = isActiveAndEnabled() && AllowDebugging && _shown && _localization;
    if (wanted && !_overlayToken) {
        _overlayToken = engine::Gui::AddOverlay("Debug console", [this] { OnGUI(); });
    } else if (!wanted && _overlayToken) {
        engine::Gui::RemovePanel(_overlayToken);
        _overlayToken = 0;
    }
}

// True in a frame where exactly three fingers are down and at least one of them has just landed.
// Fingers that merely rest on the screen do not count, or the console would flip on each frame
// they stay there.
bool DebugController::ThreeFingerTap() const {
    if (engine::Input::touchCount() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

// Refreshes the figure at most once a second, from the length of that one frame and not from an
// average: a frame of 0.016 s shows 62. Unscaled time keeps the figure true when the time tab
// slows or speeds the game.
void DebugController::FPSUpdate() {
    const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (now - _lastShowFPSTime < 1.0f) return;
    const float frame = engine::Time::unscaledDeltaTime();
    if (frame > 0) _fps = static_cast<int>(1.0f / frame);  // a zero-length frame keeps the last figure
    _lastShowFPSTime = now;
}

// Orbits the target: drags change yaw and pitch, the wheel changes the distance, and the camera
// eases towards the resulting place. Camera and target are looked up through their handles on each
// call, since either object may be gone.
void DebugController::DebugCameraUpdate() {
    engine::Camera* camera = _debugCamera.get();
    if (!camera) return;
    // Applied before the target check, so hiding the camera works even when there is nothing to
    // orbit.
    camera->SetEnabled(_isShowDebugCamera);
    engine::Transform* target = _debugCameraTarget.get();
    if (!_isShowDebugCamera || !target) return;
    const bool oneFingerMoving =
        engine::Input::touchCount() == 1 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Moved;
    if (engine::Input::GetMouseButton(1) || oneFingerMoving) {
        _debugCameraAngelX += engine::Input::GetAxis("Mouse X") * 3;
        _debugCameraAngelY -= engine::Input::GetAxis("Mouse Y") * 3;
        if (_debugCameraAngelY < -360) _debugCameraAngelY += 360;
        if (_debugCameraAngelY > 360) _debugCameraAngelY -= 360;
        // Pitch stops 5 degrees short of straight up or down, where the direction to the target
        // would line up with the up axis and the view could flip.
        _debugCameraAngelY = engine::Mathf::Clamp(_debugCameraAngelY, -85.0f, 85.0f);
    }
    // Through zero the camera would stand on its target and look nowhere.
    _debugCameraDistance = std::max(0.01f, _debugCameraDistance - engine::Input::GetAxis("Mouse ScrollWheel"));
    const engine::Quaternion rotation = engine::Quaternion::Euler(_debugCameraAngelY, _debugCameraAngelX, 0);
    // The offset points backwards along the wanted view direction: with both angles 0 and a
    // distance of 5, the camera belongs at the target's position plus (0, 0, -5).
    const engine::Vector3 position = target->position() + rotation * engine::Vector3(0, 0, -_debugCameraDistance);
    // The share of the remaining way covered in this frame: 0.02 s gives a tenth. A frame longer
    // than 0.2 s would give more than 1, hence the cap on the position step.
    const float t = engine::Time::deltaTime() * 5;
    engine::Transform* cam = camera->transform();
    cam->SetRotation(engine::Quaternion::Slerp(cam->rotation(), rotation, t));
    cam->SetPosition(engine::Vector3::Lerp(cam->position(), position, std::min(t, 1.0f)));
    // Done after the move, because the direction to the target depends on where the camera now
    // stands.
    cam->LookAt(*target);
}

// Puts the debug camera's depth above that of the other cameras: with its own at -1 and others at
// 0 and 3 it becomes 4. A depth that is already higher is kept, so the call never lowers it.
void DebugController::DebugCameraDepthStick() {
    engine::Camera* mine = _debugCamera.get();
    if (!mine) return;
    float depth = mine->depth;
    for (engine::Camera* other : engine::Camera::allCameras())
        if (other != mine) depth = std::max(depth, other->depth + 1);
    mine->depth = depth;
}

// Lists the transforms of the loaded scenes by walking the object trees with an explicit stack, so
// a deep hierarchy does not use up the call stack. The orbit target, the selection and its
// component list are dropped along with the old list.
void DebugController::RefreshSceneTransforms() {
    _sceneTransforms.clear();
    std::vector<engine::GameObject*> stack;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (const auto& root : scene->roots()) stack.push_back(root.get());
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        _sceneTransforms.emplace_back(go->transform());
        // Pushed last to first, so the stack gives the children back in their own order, each
        // followed by its descendants before the next sibling.
        for (auto it = go->children().rbegin(); it != go->children().rend(); ++it) stack.push_back(it->get());
    }
    _debugCameraTarget = nullptr;
    _selectedTransform = nullptr;
    _transformComponents.clear();
}

// Clears the list before looking at the selection, so no selection, or a selected object that is
// gone, leaves it empty.
void DebugController::RefreshTransformComponents() {
    _transformComponents.clear();
    engine::Transform* selected = _selectedTransform.get();
    if (!selected) return;
    for (const auto& component : selected->gameObject()->components())
        _transformComponents.emplace_back(component.get());
}

// ---- log capture --------------------------------------------------------------------------------

void DebugController::LogCallback(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    // The main thread writes to the log list without a lock because drawing happens there too.
    // Messages from other threads are copied into the guarded queue and reach the list through
    // DrainPendingLogs.
    if (std::this_thread::get_id() == _mainThread) {
        ApplyLog(message, stackTrace, type);
        return;
    }
    std::lock_guard lock(_pendingMutex);
    _pendingLogs.push_back(engine::LogMessage{type, message, stackTrace});
    _hasPendingLogs.store(true);
}

void DebugController::DrainPendingLogs() {
    // The flag spares the mutex on the many calls with nothing queued. A message that arrives
    // right after this test is picked up by the next call.
    if (!_hasPendingLogs.load()) return;
    std::vector<engine::LogMessage> pending;
    {
        std::lock_guard lock(_pendingMutex);
        // The queue is swapped out so that the entries are formatted without holding the lock. The
        // flag is cleared under the same lock that LogCallback sets it in, so a message queued
        // afterwards raises it again.
        pending.swap(_pendingLogs);
        _hasPendingLogs.store(false);
    }
    for (const auto& m : pending) ApplyLog(m.text, m.stackTrace, m.type);
}

// Main thread only, as it changes the list and the counters unguarded. The time is that of this
// call, so a message from another thread carries the moment it was drained.
void DebugController::ApplyLog(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    LogData entry;
    entry.time = Format(LocalNow(), "%H:%M:%S");
    entry.type = TypeText(type);
    switch (type) {
        case engine::LogType::Assert:
            ++_fatalLogCount;
            break;
        case engine::LogType::Warning:
            ++_warningLogCount;
            break;
        case engine::LogType::Info:
            ++_infoLogCount;
            break;
        case engine::LogType::Error:
        case engine::LogType::Exception:
            ++_errorLogCount;
            break;
    }
    entry.message = message;
    entry.stackTrace = stackTrace;
    entry.showName = "[" + entry.type + "] [" + entry.time + "] " + message;
    _logInformations.push_back(std::move(entry));
    // Errors are tested after warnings, so red wins when both are present. The colour comes from
    // the running counts and therefore stays until ClearLogs sets them to zero.
    if (_warningLogCount > 0) _fpsColor = engine::Color::yellow();
    if (_errorLogCount > 0) _fpsColor = engine::Color::red();
}

// Counters, selection and colour all describe the list and have to be reset with it. Messages
// still queued by other threads are not dropped; they appear after the next drain.
void DebugController::ClearLogs() {
    _logInformations.clear();
    _infoLogCount = _warningLogCount = _errorLogCount = _fatalLogCount = 0;
    _currentLogIndex = -1;
    _fpsColor = engine::Color::white();
}

// The pointers lead into _logInformations and are void after ClearLogs, so use the result at once
// and do not keep it.
std::vector<const LogData*> DebugController::VisibleLogs() const {
    std::vector<const LogData*> out;
    for (const LogData& entry : _logInformations) {
        const bool shownType = (entry.type == "Info" && _showInfoLog) || (entry.type == "Warning" && _showWarningLog) ||
                               (entry.type == "Error" && _showErrorLog) || (entry.type == "Fatal" && _showFatalLog);
        if (shownType) out.push_back(&entry);
    }
    return out;
}

// ---- screenshot ---------------------------------------------------------------------------------

std::string DebugController::ScreenShotFileName(const std::tm& localTime) {
    // The hour is on the twelve-hour clock, so 09:05:07 and 21:05:07 on one day give the same
    // name; ScreenShotPath keeps such files apart.
    return "ScreenShotImage_" + Format(localTime, "%Y%m%d%I%M%S") + ".png";
}

fs::path DebugController::ScreenShotFolder() {
    if (auto pictures = engine::UserFolders::Pictures()) return *pictures / "ScreenShot";
    return fs::path(engine::Application::persistentDataPath()) / "ScreenShot";
}

// Finds a name that is not taken: the plain one first, then the stem with _2, _3 and so on. If the
// file system cannot answer, exists reports false and the loop ends with the name at hand.
fs::path DebugController::ScreenShotPath(const fs::path& folder, const std::tm& localTime) {
    const std::string name = ScreenShotFileName(localTime);
    fs::path path = folder / name;
    std::error_code ec;
    // Cuts off the four characters of ".png" so that the number goes in front of the extension.
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2; fs::exists(path, ec); ++n) path = folder / (stem + "_" + std::to_string(n) + ".png");
    return path;
}

engine::RoutineHandle DebugController::ScreenShot() {
    // One shot at a time: a second request during a running one returns an empty handle and starts
    // nothing.
    if (_shotInFlight) return {};
    return StartCoroutine(ScreenShotRoutine());
}

engine::Routine DebugController::ScreenShotRoutine() {
    _shotInFlight = true;
    // Turning AllowDebugging off is what hides the console: SyncOverlay then removes the overlay,
    // and OnGUI returns early if it is still called.
    AllowDebugging = false;
    // This frame's console is drawn already; the next frame is drawn without it.
    co_await engine::NextFrame();
    const fs::path folder = ScreenShotFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        engine::Log::Error("Screenshot: cannot make the folder " + folder.string() + ": " + ec.message());
    } else {
        engine::Renderer::CaptureScreenshot(ScreenShotPath(folder, LocalNow()).string());
        // The capture belongs to the current frame, so the console must stay away until that frame
        // has ended.
        co_await engine::EndOfFrame();
    }
    // Reached after a failed folder as well, so the console comes back either way. OnDisable does
    // the same for a routine that never gets here.
    _shotInFlight = false;
    AllowDebugging = true;
}

// ---- drawing ------------------------------------------------------------------------------------

const std::string& DebugController::Caption(int index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none = "<None>";
    return _localization ? _localization->LanguageValue(index, _language) : none;
}

engine::Camera* DebugController::debugCamera() const { return _debugCamera.get(); }

// Changes the size and leaves the position as it is. The flag makes the next OnGUI force the
// stored position on the window once.
void DebugController::SetExpansion(bool expanded) {
    _expansion = expanded;
    _windowRect.width = expanded ? EXPANDED_WIDTH : SHRUNK_WIDTH;
    _windowRect.height = expanded ? EXPANDED_HEIGHT : SHRUNK_HEIGHT;
    _windowRectChanged = true;
}

// Looks up a button from the last recorded drawing, in the input's coordinates with y counted from
// the bottom. Empty when recording is off or the button was not drawn, for instance because its
// tab was not open.
std::optional<engine::Vector2> DebugController::ButtonCenter(const std::string& id) const {
    for (const auto& [name, rect] : _buttons)
        if (name == id) return engine::Vector2(rect.x + rect.width / 2, rect.y + rect.height / 2);
    return std::nullopt;
}

void DebugController::Record(const char* id) {
    if (!_recordButtons) return;
    // ImGui answers for the item submitted last, so Record must follow its widget before another
    // one is drawn. On a screen 720 high, a button reaching from 100 to 130 below the top is
    // stored with y 590 and height 30.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const float screenHeight = static_cast<float>(engine::Screen::height());
    // ImGui counts from the top; the input from the bottom.
    _buttons.emplace_back(id, engine::Rect(min.x, screenHeight - max.y, max.x - min.x, max.y - min.y));
}

bool DebugController::Button(const char* id, const std::string& label, float width, float height) {
    // "###id" keeps a button's identity while its text changes (the frame rate).
    std::snprintf(_label, sizeof _label, "%s###%s", label.c_str(), id);
    const bool pressed = ImGui::Button(_label, ImVec2(width, height));
    Record(id);
    return pressed;
}

void DebugController::Line(int caption, const char* format, ...) {
    char value[384];
    va_list args;
    va_start(args, format);
    // Longer values are cut to 383 characters. The finished text is then passed on as an argument
    // of %s, so percent signs in a path or device name are not read as formats.
    std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    ImGui::TextWrapped("%s: %s", Caption(caption).c_str(), value);
}

void DebugController::OnGUI() {
    // Takes in messages that other threads have logged since Update, before the counts and rows
    // are drawn from the list.
    DrainPendingLogs();
    // Checked again although SyncOverlay tests the same flags, because AllowDebugging can change
    // between that call and this one.
    if (!AllowDebugging || !_shown || !_localization) return;
    // Holds the buttons of one drawing only; otherwise ButtonCenter would find the stale place of
    // a button that has moved.
    if (_recordButtons) _buttons.clear();
    // The window never reaches past the screen, so every tab stays in reach on a narrow one.
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());
    // Only the drawn size is limited: a rectangle 700 wide on a screen 540 wide is drawn at 540
    // while _windowRect keeps 700, so the full size returns when the screen grows.
    const ImVec2 size(std::min(_windowRect.width, screenW), std::min(_windowRect.height, screenH));
    // Forcing the position on each frame would undo the user's drag, so it is forced just for the
    // frame after a change and is otherwise no more than the first placement.
    ImGui::SetNextWindowPos(ImVec2(_windowRect.x, _windowRect.y),
                            _windowRectChanged ? ImGuiCond_Always : ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    _windowRectChanged = false;
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (!_expansion) flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, _expansion ? ImVec2(6, 4) : ImVec2(10, 3));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
    const bool open = ImGui::Begin(_windowTitle.c_str(), nullptr, flags);
    // Popped right after Begin, so the two paddings shape the window and its title strip while the
    // widgets inside use the normal style.
    ImGui::PopStyleVar(2);
    if (open) {
        const ImVec2 at = ImGui::GetWindowPos();
        _windowRect.x = at.x;  // a drag of the title strip moves the window for good
        _windowRect.y = at.y;
        if (_expansion)
            DrawExpanded();
        else
            DrawShrunk();
        _lastDrawnFrame = engine::Time::frameCount();
    }
    // ImGui wants End after each Begin, even one that returned false, so this stays outside the
    // condition.
    ImGui::End();
}

void DebugController::DrawShrunk() {
    std::snprintf(_label, sizeof _label, "%s: %d###fps", Caption(cap::FPS).c_str(), _fps);
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(_fpsColor));
    const bool pressed = ImGui::Button(_label, ImVec2(80, 30));
    // The colour is popped before anything else is drawn; this adds no item, so Record still
    // measures the button.
    ImGui::PopStyleColor();
    Record("fps");
    if (pressed) SetExpansion(true);
}

void DebugController::DrawExpanded() {
    std::snprintf(_label, sizeof _label, "%s: %d###fps", Caption(cap::FPS).c_str(), _fps);
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(_fpsColor));
    // The click is only noted here and acted on below the tab row, so the row is still complete in
    // this frame and just the page is left out.
    const bool shrink = ImGui::Button(_label, ImVec2(0, 30));
    ImGui::PopStyleColor();
    Record("fps");
    const ImGuiStyle& style = ImGui::GetStyle();
    // The right edge in screen coordinates, the same ones GetItemRectMax uses in the loop.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (int i = 0; i < 8; ++i) {
        const std::string& label = Caption(cap::Tabs[i]);
        const float width = ImGui::CalcTextSize(label.c_str()).x + style.FramePadding.x * 2;
        // The row wraps where the window is narrower than the tabs.
        const float next = ImGui::GetItemRectMax().x + style.ItemSpacing.x;
        // With the last item ending at 300, a spacing of 8 and a tab 60 wide, the tab needs 368;
        // it stays on the row if the edge is at 380 and starts a new one if it is at 360.
        if (next + width <= right) ImGui::SameLine();
        const bool selected = static_cast<int>(_debugType) == i;
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(selected ? engine::Color::white() : kGrey));
        if (selected) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        char id[8];
        std::snprintf(id, sizeof id, "tab%d", i);
        if (Button(id, label, 0, 30)) _debugType = static_cast<DebugType>(i);
        // Goes by the value of selected taken before the button, so the pops match the pushes even
        // when this very click changed _debugType.
        ImGui::PopStyleColor(selected ? 2 : 1);
    }
    if (shrink) {
        SetExpansion(false);
        return;
    }
    switch (_debugType) {
        case DebugType::Console:
            DrawConsole();
            break;
        case DebugType::Memory:
            DrawMemory();
            break;
        case DebugType::DrawCall:
            DrawDrawCall();
            break;
        case DebugType::System:
            DrawSystem();
            break;
        case DebugType::Screen:
            DrawScreen();
            break;
        case DebugType::Quality:
            DrawQuality();
            break;
        case DebugType::Time:
            DrawTime();
            break;
        case DebugType::Environment:
            DrawEnvironment();
            break;
    }
}

void DebugController::DrawConsole() {
    // Clearing comes first, so the counts and rows drawn below already belong to the emptied list.
    if (Button("clear", Caption(cap::Clear), 80)) ClearLogs();
    // The switches, the counts beside them and the captions from InfoFilter on share one order:
    // info, warning, error, fatal.
    bool* filters[] = {&_showInfoLog, &_showWarningLog, &_showErrorLog, &_showFatalLog};
    const int counts[] = {_infoLogCount, _warningLogCount, _errorLogCount, _fatalLogCount};
    for (int i = 0; i < 4; ++i) {
        ImGui::SameLine();
        std::snprintf(_label, sizeof _label, "%s [%d]###filter%d", Caption(cap::InfoFilter + i).c_str(), counts[i], i);
        ImGui::Checkbox(_label, filters[i]);
        char id[12];
        std::snprintf(id, sizeof id, "filter%d", i);
        Record(id);
    }
    // Collects the positions in _logInformations of the entries that pass the filters. The clipper
    // below needs their number in advance and access by row.
    _visibleRows.clear();
    for (int i = 0; i < static_cast<int>(_logInformations.size()); ++i) {
        const std::string& type = _logInformations[static_cast<std::size_t>(i)].type;
        const bool show = type == "Info"      ? _showInfoLog
                          : type == "Warning" ? _showWarningLog
                          : type == "Error"   ? _showErrorLog
                                              : _showFatalLog;
        if (show) _visibleRows.push_back(i);
    }
    if (ImGui::BeginChild("LogList", ImVec2(0, 165), true)) {
        // Submits just the rows in view, so a long log costs little per frame. It relies on the
        // rows having equal height.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(_visibleRows.size()));
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const int index = _visibleRows[static_cast<std::size_t>(row)];
                const LogData& entry = _logInformations[static_cast<std::size_t>(index)];
                // Two messages with the same text in the same second have equal labels; the index
                // gives each row an identity of its own.
                ImGui::PushID(index);
                ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(LineColor(entry.type)));
                // The selection is stored as a position in the full list and not as a row, so it
                // stays on its entry when a filter changes the rows.
                if (ImGui::Selectable(entry.showName.c_str(), _currentLogIndex == index)) _currentLogIndex = index;
                ImGui::PopStyleColor();
                ImGui::PopID();
            }
        }
    }
    // As with windows, ImGui requires EndChild whatever BeginChild returned.
    ImGui::EndChild();
    if (ImGui::BeginChild("LogDetail", ImVec2(0, 100), true)) {
        const bool valid = _currentLogIndex >= 0 && _currentLogIndex < static_cast<int>(_logInformations.size());
        // The detail text is joined again only when the selection has moved, not on each frame.
        if (valid && _detailIndex != _currentLogIndex) {
            const LogData& entry = _logInformations[static_cast<std::size_t>(_currentLogIndex)];
            _detailText = entry.message + "\r\n\r\n" + entry.stackTrace;
        }
        // -2 equals no selectable index. After a clear the new entry 0 is therefore not mistaken
        // for the old entry 0, whose text is still in _detailText.
        _detailIndex = valid ? _currentLogIndex : -2;
        if (valid) ImGui::TextWrapped("%s", _detailText.c_str());
    }
    ImGui::EndChild();
}

void DebugController::DrawMemory() {
    if (ImGui::BeginChild("Memory", ImVec2(0, 250), true)) {
        ImGui::TextUnformatted(Caption(cap::MemoryHeading).c_str());
        const std::int64_t reserved = engine::SystemInfo::totalReservedMemory();
        const std::int64_t allocated = engine::SystemInfo::totalAllocatedMemory();
        Line(cap::Reserved, "%lldMB", Megabytes(reserved));
        Line(cap::Allocated, "%lldMB", Megabytes(allocated));
        // Subtracted in bytes and cut off afterwards, so the three lines may not add up: 10.5 and
        // 4.6 MB show as 10 and 4, with 5 unused.
        Line(cap::Unused, "%lldMB", Megabytes(reserved - allocated));
        Line(cap::HeapSize, "%lldMB", Megabytes(engine::SystemInfo::heapSize()));
        Line(cap::HeapUsed, "%lldMB", Megabytes(engine::SystemInfo::heapUsed()));
        Line(cap::CachedResources, "%zu", engine::Resources::cachedCount());
    }
    ImGui::EndChild();
    if (Button("unload", Caption(cap::Unload))) {
        const int dropped = engine::Resources::UnloadUnusedAssets();
        // The message goes through the engine's log and so shows up in the console tab as well.
        engine::Log::Info("DebugController: unloaded " + std::to_string(dropped) + " unused assets");
    }
    ImGui::SameLine();
    // The nearest thing to a collection here: the allocator hands its free pages back.
    if (Button("collect", Caption(cap::Collect))) malloc_trim(0);
}

void DebugController::DrawDrawCall() {
    // The engine counts draw calls in every build, so the tab shows the figure itself.
    ImGui::TextUnformatted(Caption(cap::DrawCallHeading).c_str());
    Line(cap::Tabs[static_cast<int>(DebugType::DrawCall)], "%d", engine::Renderer::lastFrameDrawCalls());
}

void DebugController::DrawSystem() {
    ImGui::TextUnformatted(Caption(cap::SystemHeading).c_str());
    if (_systemLines.empty()) {
        // Device facts do not change while the game runs; reading them once spares the files.
        using engine::SystemInfo;
        // The order is that of captions 41 to 54, and the loop below pairs them by position: a
        // value added or moved here needs its caption in the same place and the count of 14
        // adjusted.
        const std::string values[] = {
            SystemInfo::operatingSystem(),
            std::to_string(SystemInfo::systemMemorySize()) + "MB",
            SystemInfo::processorType(),
            std::to_string(SystemInfo::processorCount()),
            SystemInfo::graphicsDeviceName(),
            SystemInfo::graphicsDeviceType(),
            std::to_string(SystemInfo::graphicsMemorySize()) + "MB",
            std::to_string(SystemInfo::graphicsDeviceID()),
            SystemInfo::graphicsDeviceVendor(),
            std::to_string(SystemInfo::graphicsDeviceVendorID()),
            SystemInfo::deviceModel(),
            SystemInfo::deviceName(),
            std::string(SystemInfo::deviceType() == engine::DeviceType::Desktop    ? "Desktop"
                        : SystemInfo::deviceType() == engine::DeviceType::Handheld ? "Handheld"
                        : SystemInfo::deviceType() == engine::DeviceType::Console  ? "Console"
                                                                                   : "Unknown"),
            SystemInfo::deviceUniqueIdentifier(),
        };
        // The caption is stored together with the value, so the lines keep the language in use
        // when the tab was first opened.
        for (int i = 0; i < 14; ++i) _systemLines.push_back(Caption(41 + i) + ": " + values[i]);
    }
    if (ImGui::BeginChild("System", ImVec2(0, 0), true)) {
        for (const std::string& line : _systemLines) ImGui::TextWrapped("%s", line.c_str());
    }
    ImGui::EndChild();
}

void DebugController::DrawScreen() {
    if (ImGui::BeginChild("Screen", ImVec2(0, 250), true)) {
        ImGui::TextUnformatted(Caption(cap::ScreenHeading).c_str());
        Line(cap::Dpi, "%g", static_cast<double>(engine::Screen::dpi()));
        Line(cap::ScreenSize, "%d x %d", engine::Screen::width(), engine::Screen::height());
        const engine::Resolution r = engine::Screen::currentResolution();
        Line(cap::Resolution, "%d x %d @ %dHz", r.width, r.height, r.refreshRate);
        const bool never = engine::Screen::sleepTimeout() == engine::SleepTimeout::NeverSleep;
        Line(cap::Sleep, "%s", Caption(never ? cap::NeverSleep : cap::SystemSetting).c_str());
    }
    ImGui::EndChild();
    if (Button("sleep", Caption(cap::Sleep))) {
        // Read again because the flag above lives only inside the child's block. The button
        // switches between the two settings, and the line above shows the new one on the next
        // frame.
        const bool never = engine::Screen::sleepTimeout() == engine::SleepTimeout::NeverSleep;
        engine::Screen::SetSleepTimeout(never ? engine::SleepTimeout::SystemSetting : engine::SleepTimeout::NeverSleep);
    }
    ImGui::SameLine();
    if (Button("screenshot", Caption(cap::ScreenShot))) ScreenShot();
    ImGui::SameLine();
    if (Button("fullscreen", Caption(cap::FullScreen))) {
        const engine::Resolution r = engine::Screen::currentResolution();
        // Keeps the present size and refresh choice of the call's defaults, and flips just the
        // window mode.
        engine::Screen::SetResolution(r.width, r.height, !engine::Screen::fullScreen());
    }
}

const std::string& DebugController::LowestHighest(bool highest) const {
    if (_language == LanguageType::Chinese) return highest ? kHighestChinese : kLowestChinese;
    return highest ? kHighestEnglish : kLowestEnglish;
}

void DebugController::DrawQuality() {
    if (ImGui::BeginChild("Quality", ImVec2(0, 250), true)) {
        ImGui::TextUnformatted(Caption(cap::QualityHeading).c_str());
        const int level = engine::QualitySettings::GetQualityLevel();
        const int top = static_cast<int>(engine::QualitySettings::names().size()) - 1;
        // The lowest level is tested first, so with a single quality level, where 0 is also the
        // top, the mark reads lowest.
        const char* mark = level == 0 ? LowestHighest(false).c_str() : level == top ? LowestHighest(true).c_str() : "";
        Line(cap::QualityLevel, "%s%s", engine::QualitySettings::currentName().c_str(), mark);
    }
    ImGui::EndChild();
    // The buttons come after the text, so a changed level is named on the next frame.
    if (Button("lower", Caption(cap::Lower))) engine::QualitySettings::DecreaseLevel();
    ImGui::SameLine();
    if (Button("raise", Caption(cap::Raise))) engine::QualitySettings::IncreaseLevel();
}

void DebugController::DrawTime() {
    if (ImGui::BeginChild("Time", ImVec2(0, 250), true)) {
        ImGui::TextUnformatted(Caption(cap::TimeHeading).c_str());
        const std::tm now = LocalNow();
        char text[32];
        std::strftime(text, sizeof text, "%Y/%m/%d %I:%M:%S", &now);
        Line(cap::Now, "%s", text);
        Line(cap::Realtime, "%d", static_cast<int>(engine::Time::realtimeSinceStartup()));
        Line(cap::TimeScale, "%g", static_cast<double>(engine::Time::timeScale()));
    }
    ImGui::EndChild();
    // Belongs by position to the first seven entries of TIME_SCALES, which hold the values that
    // are really set; change both together. Each label ends in a space because the suffix caption
    // is appended directly.
    static const char* const labels[] = {"0.1 ", "0.2 ", "0.5 ", "1 ", "2 ", "5 ", "10 "};
    for (int i = 0; i < 7; ++i) {
        if (i > 0) ImGui::SameLine();
        char id[16];
        std::snprintf(id, sizeof id, "timescale%d", i);
        // Sets the engine's time scale itself, so the choice outlasts the tab and the console
        // until something sets it again.
        if (Button(id, labels[i] + Caption(cap::TimeScaleSuffix))) engine::Time::SetTimeScale(TIME_SCALES[i]);
    }
}

void DebugController::DrawEnvironment() {
    if (ImGui::BeginChild("Environment", ImVec2(0, 250), true)) {
        using engine::Application;
        ImGui::TextUnformatted(Caption(cap::EnvironmentHeading).c_str());
        Line(cap::ProductName, "%s", Application::productName().c_str());
        Line(cap::Identifier, "%s", Application::identifier().c_str());
        Line(cap::Version, "%s", Application::version().c_str());
        Line(cap::DataPath, "%s", Application::dataPath().c_str());
        Line(cap::Company, "%s", Application::companyName().c_str());
        Line(cap::EngineVersion, "%s", Application::engineVersion().c_str());
        Line(cap::Edition, "%s", "False");  // the engine comes in one edition
        const engine::NetworkReachability reach = Application::internetReachability();
        // A caption index and not a text, so the answer is translated like the label. A state that
        // is neither unreachable nor a local network counts as carrier.
        const int text = reach == engine::NetworkReachability::NotReachable                   ? cap::NotReachable
                         : reach == engine::NetworkReachability::ReachableViaLocalAreaNetwork ? cap::LocalNetwork
                                                                                              : cap::Carrier;
        Line(cap::Reachability, "%s", Caption(text).c_str());
    }
    ImGui::EndChild();
    if (Button("quit", Caption(cap::Quit))) engine::Application::Quit();
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::DebugController)
