// The game in a browser page: the canvas of web/index.html, one engine frame per due animation
// frame of the browser, saves in the page's persistent storage. The page passes its query as
// words "name=value": ?autoplay=1&levels=1 lets the built-in player clear level 1.
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/WindowedApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/web/BrowserStorage.h"
#include "engine/render/Display.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Gui.h"
#include "game/bot/AutoPlayer.h"
#include "game/combat/BossController.h"
#include "game/core/SceneObjectManager.h"
#include "game/debug/DebugController.h"
#include "game/platform/RandomUtils.h"

namespace {

constexpr const char* kFirstScene = "Scenes/Main.scene.json";
constexpr const char* kAssetsFolder = "/assets";  // packed into streetcrew.data
constexpr const char* kDataFolder = "/data";      // IndexedDB, mounted by the page
// The built-in player runs on the virtual clock, several frames per animation frame while they
// fit in this budget, so that a test sees a level cleared in well under its game time.
constexpr double kAutoplayBudgetMs = 28;

// What the page (web/streetcrew-page.js) hears from the game.
EM_JS(void, TellFirstFrame, (), { Module.firstFrame(); });
EM_JS(void, TellAutoplayDone, (int code, const char* progress, const char* failure),
      { Module.autoplayDone(code, UTF8ToString(progress), UTF8ToString(failure)); });
EM_JS(void, TellStartFailed, (const char* what), { Module.onAbort(UTF8ToString(what)); });

struct PageOptions {
    bool autoplay = false;
    int levels = 1;
    std::optional<unsigned> seed;
    int quality = -1;
    bool debugGui = false;
    std::string scene = kFirstScene;
};

bool ParseNumber(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

// Unknown or malformed words are named in the console and otherwise ignored: a shared link
// with a stray parameter still opens the game.
PageOptions ParseWords(int argc, char** argv) {
    PageOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const auto eq = word.find('=');
        const std::string_view name = word.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view("1") : word.substr(eq + 1);
        int number = 0;
        bool ok = true;
        if (name == "autoplay")
            o.autoplay = value != "0";
        else if (name == "levels")
            ok = ParseNumber(value, o.levels);
        else if (name == "seed")
            ok = ParseNumber(value, number), o.seed = static_cast<unsigned>(number);
        else if (name == "debug")
            o.debugGui = value != "0";
        else if (name == "quality") {
            ok = false;
            const auto& names = engine::QualitySettings::names();
            for (std::size_t q = 0; q < names.size(); ++q)
                if (names[q] == value) o.quality = static_cast<int>(q), ok = true;
        } else if (name == "scene")
            o.scene = std::string(value);
        else
            engine::Log::Warning("Page parameter '" + std::string(name) + "' is not known; ignored.");
        if (!ok) engine::Log::Warning("Page parameter '" + std::string(word) + "' has a bad value; ignored.");
    }
    return o;
}

struct Page {
    PageOptions options;
    std::unique_ptr<engine::WindowedApp> app;
    std::unique_ptr<Runtime::Bot::AutoPlayer> bot;
    double lastMs = 0;
    double carryMs = 0;
    bool firstFrameShown = false;
    bool stopped = false;
};

void Stop(Page& page) {
    page.stopped = true;
    emscripten_cancel_main_loop();
    engine::Engine::SendApplicationQuit();
}

void ReportAutoplay(const Runtime::Bot::AutoPlayer& bot) {
    const std::string progress = Runtime::Bot::Progress::Read().Line();
    std::printf("autoplay: progress %s\n", progress.c_str());
    if (!bot.Failure().empty()) std::fprintf(stderr, "[Error] autoplay: %s\n", bot.Failure().c_str());
    TellAutoplayDone(bot.ExitCode(), progress.c_str(), bot.Failure().c_str());
}

void AutoplayFrame(Page& page) {
    const double start = emscripten_get_now();
    do {
        if (!engine::Display::PumpEvents()) return Stop(page);
        page.bot->Think();
        if (page.bot->Finished()) {
            ReportAutoplay(*page.bot);
            page.bot.reset();
            // The game goes on under the player's hands.
            engine::Engine::UseVirtualClock(false);
            return;
        }
        engine::Engine::Step(1.0f / 45.0f);
    } while (emscripten_get_now() - start < kAutoplayBudgetMs && !engine::Engine::quitRequested());
}

// The browser calls this at its display's rate (60 Hz and more); the game steps at its own
// target rate, skipping the animation frames in between, so a 60 Hz screen shows 45 FPS.
void Frame(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    if (page.stopped) return;
    try {
        const double now = emscripten_get_now();
        const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
        const double periodMs = 1000.0 / fps;
        if (page.bot) {
            AutoplayFrame(page);
        } else {
            const double sinceMs = page.lastMs > 0 ? now - page.lastMs : periodMs;
            // Half a millisecond of slack: animation frames arrive with jitter.
            if (page.carryMs + sinceMs + 0.5 < periodMs) return;
            page.carryMs = std::min(page.carryMs + sinceMs - periodMs, periodMs);
            if (page.carryMs < 0) page.carryMs = 0;
            if (!engine::Display::PumpEvents()) return Stop(page);
            // A tab in the background gets no frames: the step after it is one frame, not the gap.
            const float dt = static_cast<float>(std::min(sinceMs, 250.0) / 1000.0);
            engine::Engine::Step(dt);
            page.lastMs = now;
        }
        if (!page.firstFrameShown) {
            page.firstFrameShown = true;
            TellFirstFrame();
        }
        if (engine::Engine::quitRequested()) Stop(page);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "frame");
        Stop(page);
    }
}

}  // namespace

// For a test driving the page: where the boss stands and his full walking speed (units a
// second), "[x,y,z,speed]", or "" while there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* streetcrew_boss_position() {
    static char text[128];
    text[0] = '\0';
    // Found, not made: asking must not create the manager before the game does.
    const auto* objects = engine::Object::FindObjectOfType<Runtime::SceneObjectManager>();
    engine::GameObject* boss = objects ? objects->CurPlayerGO() : nullptr;
    if (boss && boss->activeInHierarchy()) {
        const engine::Vector3 p = boss->transform()->position();
        const auto* controller = boss->GetComponent<Runtime::BossController>();
        std::snprintf(text, sizeof text, "[%.3f,%.3f,%.3f,%.3f]", p.x, p.y, p.z,
                      controller ? controller->MoveSpeed() : 0.0f);
    }
    return text;
}

// For a test driving the page: frames run and game seconds passed, "frames time".
extern "C" EMSCRIPTEN_KEEPALIVE const char* streetcrew_clock() {
    static char text[64];
    std::snprintf(text, sizeof text, "%d %.2f", engine::Time::frameCount(), engine::Time::time());
    return text;
}

// For a test driving the page: requests through the game's HTTP client (the page's fetch), and
// what became of them. Start takes the client's settings for this request (0: no limit).
namespace {
struct Probe {
    std::shared_ptr<engine::HttpRequest> request;
    nlohmann::json result = {{"done", false}};
};
std::map<int, Probe>& Probes() {
    static std::map<int, Probe> probes;
    return probes;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int streetcrew_http_start(const char* method, const char* url, const char* headersJson,
                                                          const char* body, int connectMs, int requestMs,
                                                          int perServer) {
    static int next = 1;
    const int id = next++;
    engine::HttpClient::SetConnectTimeout(std::chrono::milliseconds(connectMs));
    engine::HttpClient::SetRequestTimeout(std::chrono::milliseconds(requestMs));
    engine::HttpClient::SetMaxConnectionPerServer(static_cast<std::uint8_t>(perServer));
    const auto kind = std::string_view(method) == "POST" ? engine::HttpMethod::Post : engine::HttpMethod::Get;
    auto request = engine::HttpRequest::Create(url, kind, [id](engine::HttpRequest& r, engine::HttpResponse* response) {
        nlohmann::json& out = Probes()[id].result;
        out = {{"done", true}, {"state", engine::ToString(r.State())}, {"exception", r.Exception()}};
        if (response) {
            out["status"] = response->statusCode;
            out["statusText"] = response->statusText;
            out["bodyBytes"] = response->body.size();
            out["body"] = response->body.substr(0, 256);
            nlohmann::json headers = nlohmann::json::object();
            for (const auto& [name, value] : response->headers) headers[name] = value.substr(0, 256);
            out["headers"] = headers;
        }
    });
    const nlohmann::json headers = nlohmann::json::parse(headersJson);
    for (const auto& [name, value] : headers.items()) request->AddHeader(name, value.get<std::string>());
    request->SetRawData(body);
    Probes()[id].request = request;
    request->Send();
    return id;
}

extern "C" EMSCRIPTEN_KEEPALIVE void streetcrew_http_abort(int id) {
    if (auto it = Probes().find(id); it != Probes().end() && it->second.request) it->second.request->Abort();
}

// "{...}" as above; {"done": false} while the request is under way.
extern "C" EMSCRIPTEN_KEEPALIVE const char* streetcrew_http_result(int id) {
    static std::string text;
    const auto it = Probes().find(id);
    text = it == Probes().end() ? "null" : it->second.result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    static Page page;
    page.options = ParseWords(argc, argv);
    const PageOptions& o = page.options;

    engine::Application::SetDataPath(kAssetsFolder);
    engine::Application::SetPersistentDataPath(kDataFolder);
    engine::BrowserStorage::FlushAfterEachCommit();
    engine::Gui::SetVisible(o.debugGui);
    if (o.seed) Modules::Utilities::RandomUtils::Seed(*o.seed);
    if (o.quality >= 0) engine::QualitySettings::SetQualityLevel(o.quality);
    try {
        engine::PlayerPrefs::Store();
        page.app = std::make_unique<engine::WindowedApp>();
        engine::SceneManager::LoadScene(o.scene);
        if (o.autoplay) {
            page.bot = std::make_unique<Runtime::Bot::AutoPlayer>(o.levels);
            engine::Engine::UseVirtualClock(true);
        }
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "start-up");
        TellStartFailed(e.what());
        return 1;
    }
    // 0: the browser's animation frames drive the loop; the game paces itself inside them.
    emscripten_set_main_loop_arg(Frame, &page, 0, true);
    return 0;
}
