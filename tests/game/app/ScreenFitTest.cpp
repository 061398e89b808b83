// Every window of the game on every shape of screen: phones upright and on their side, a tall
// phone, desktop windows and a notched phone. At each size no window's panel, text or button
// may leave the screen's safe area (its backdrop covers the whole screen), and the close
// button must be the top-most thing at its centre (so a press lands on it and not on the HUD).
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/platform/DeviceFacts.h"
#include "game/platform/IphoneXScreenUtils.h"
#include "game/screens/HomeView.h"
#include "game/ui/GuiWindow.h"
#include "game/ui/UILayer.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Runtime::UILayer;
using Runtime::WindowID;

struct Size {
    int width, height;
    const char* device;  // a device model to answer as; empty: the desktop
};

const Size kSizes[] = {
    {360, 640, ""},
    {540, 960, ""},
    {1080, 2400, ""},
    {1200, 700, ""},
    {1920, 1080, ""},
    {3840, 2160, ""},
    {2160, 3840, ""},
    {640, 360, ""},
    {1125, 2436, "iPhone10,3"},
    {2436, 1125, "iPhone10,3"},
};

struct Window {
    const char* id;
    int layer;
};

const Window kWindows[] = {
    {WindowID::HomeView, UILayer::OVERLAY},          {WindowID::UpgradeView, UILayer::OVERLAY},
    {WindowID::HQBarView, UILayer::OVERLAY},         {WindowID::HQArsenalView, UILayer::OVERLAY},
    {WindowID::LevelCompleteView, UILayer::OVERLAY}, {WindowID::SettingView, UILayer::OVERLAY},
    {WindowID::OfflineView, UILayer::OVERLAY},       {WindowID::GMView, UILayer::UI_TOP},
};

class ScreenFitTest : public testsupport::GameWorld {
protected:
    void TearDown() override {
        Modules::Utilities::DeviceFacts::SetDeviceModel("");
        engine::Screen::SetSafeAreaProvider(nullptr);
        GameWorld::TearDown();
    }

    void Resize(const Size& s) {
        Modules::Utilities::DeviceFacts::SetDeviceModel(s.device);
        Modules::Utilities::IphoneXScreenUtils::InstallSafeArea();
        engine::Screen::SetResolution(s.width, s.height, false);
        engine::Canvas::SetScreenSizeProvider([] {
            return engine::Vector2(static_cast<float>(engine::Screen::width()),
                                   static_cast<float>(engine::Screen::height()));
        });
    }

    // The rect of a UI object on the screen, in pixels.
    static engine::Rect ScreenRect(engine::Transform* t) {
        auto* rt = dynamic_cast<engine::RectTransform*>(t);
        if (rt == nullptr) return {};
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }

    // Objects under a window that must be on screen: the panel (a child of the window's root
    // with an image), every active text in it, and every button.
    static void Collect(engine::Transform* t, std::vector<engine::Transform*>& out, int depth) {
        engine::GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        const bool panel = depth == 1 && go->GetComponent<engine::Image>() != nullptr;
        if (panel || go->GetComponent<engine::Text>() || go->GetComponent<engine::Button>()) out.push_back(t);
        for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out, depth + 1);
    }

    static std::string PathOf(engine::Transform* t) {
        std::string path = t->gameObject()->GetName();
        for (engine::Transform* p = t->parent(); p && !p->GetComponent<Runtime::GuiWindow>(); p = p->parent())
            path = p->gameObject()->GetName() + "/" + path;
        return path;
    }

    static std::string Describe(const engine::Rect& r) {
        std::ostringstream s;
        s << "(" << r.xMin() << ", " << r.yMin() << ") - (" << r.xMax() << ", " << r.yMax() << ")";
        return s.str();
    }
};

TEST_F(ScreenFitTest, EveryWindowStaysInsideTheSafeAreaOfEveryScreen) {
    RunPastLoading();
    for (const Size& size : kSizes) {
        Resize(size);
        const engine::Rect safe = engine::Screen::safeArea();
        const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                  (*size.device ? std::string(" ") + size.device : std::string());
        if (*size.device) {
            EXPECT_GT(safe.height + (safe.width < static_cast<float>(size.width) ? 1 : 0), 0) << where;
            EXPECT_TRUE(safe.width < static_cast<float>(size.width) || safe.height < static_cast<float>(size.height))
                << where << ": a notched phone keeps some edge clear";
        }
        for (const Window& w : kWindows) {
            UI()->OpenWindow(w.id, w.layer);
            RunFor(0.6f);  // past the show transition's scale
            engine::GameObject* window = UI()->GetOpenedWindow(w.id);
            std::vector<engine::Transform*> parts;
            Collect(window->transform(), parts, 0);
            ASSERT_FALSE(parts.empty()) << w.id;
            constexpr float slack = 1.0f;
            for (engine::Transform* part : parts) {
                const engine::Rect r = ScreenRect(part);
                if (part->GetComponent<engine::ScreenFill>()) {
                    // A backdrop reaches past the safe area, to every edge of the screen.
                    EXPECT_TRUE(r.xMin() <= slack && r.yMin() <= slack && r.xMax() >= size.width - slack &&
                                r.yMax() >= size.height - slack)
                        << where << ": " << w.id << "/" << PathOf(part) << " at " << Describe(r);
                    continue;
                }
                const bool inside = r.xMin() >= safe.xMin() - slack && r.yMin() >= safe.yMin() - slack &&
                                    r.xMax() <= safe.xMax() + slack && r.yMax() <= safe.yMax() + slack;
                EXPECT_TRUE(inside) << where << ": " << w.id << "/" << PathOf(part) << " at " << Describe(r)
                                    << " leaves the safe area " << Describe(safe);
            }
            if (auto* gui = window->GetComponent<Runtime::GuiWindow>(); gui && gui->BackButton()) {
                const engine::Rect r = ScreenRect(gui->BackButton()->transform());
                engine::GameObject* hit = engine::EventSystem::RaycastTop(r.center());
                bool onButton = false;
                for (engine::Transform* t = hit ? hit->transform() : nullptr; t && !onButton; t = t->parent())
                    onButton = t == gui->BackButton()->transform();
                EXPECT_TRUE(onButton) << where << ": the close button of " << w.id << " is under "
                                      << (hit ? hit->GetName() : std::string("nothing"));
            }
            if (std::string(w.id) != WindowID::HomeView) UI()->CloseWindow(w.id);
            RunFor(0.4f);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
