// The UI of a busy screen, headless: a canvas of about 2,000 elements (ten masked panels of
// icons and a scrolled shop list of 300 rows with frames, icons and labels, clipped by its
// viewport), scrolled every frame.
//
// BM_UiFrame: one frame's UI work: layout (fitter, list group, anchors), four pointer hit tests
//   through the masks, and the draw list (one mesh, batched commands). Goal: under 0.5 ms.
//   Counters: the elements, the vertices and draw commands built, and the heap allocations of a
//   warm frame (the goal is none).
// BM_UiLayout, BM_UiHitTest, BM_UiDrawList: the three parts alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

GameObject* Ui(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateDetached(name, std::make_unique<RectTransform>());
    GameObject::PlaceDetached(go, parent, parent ? nullptr : SceneManager::GetActiveScene());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return go;
}

struct BusyScreen {
    HeadlessApp app;
    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    int elements = 0;
    std::vector<Vector2> probes;
    float phase = 0;

    BusyScreen() {
        Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
        Canvas::SetScreenSizeProvider([] { return Vector2(540, 960); });
        auto common = Resources::Load<SpriteAtlas>("Atlas/CommonAtlas");
        auto frame = common->GetSprite("panel_frame"), button = common->GetSprite("btn_green");
        const char* icons[] = {"icon_coin", "icon_gem", "icon_cash_case", "icon_upgrade_attack", "icon_weapon_knife"};
        GameObject* root = Ui("Canvas", nullptr, Vector2(0, 0), Vector2(1080, 1920));
        canvas = root->AddComponent<Canvas>();
        // Ten masked panels of 60 icons on the upper half.
        for (int p = 0; p < 10; ++p) {
            GameObject* panel = Ui("Panel" + std::to_string(p), root, Vector2(-430.0f + 95 * p, 600), Vector2(90, 600));
            auto* img = panel->AddComponent<Image>();
            img->sprite = frame;
            img->type = ImageType::Sliced;
            panel->AddComponent<Mask>();
            for (int i = 0; i < 60; ++i) {
                auto* icon = Ui("Icon", panel, Vector2(0, 280.0f - 10 * i), Vector2(60, 60))->AddComponent<Image>();
                icon->sprite = common->GetSprite(icons[i % 5]);
                icon->raycastTarget = i % 3 == 0;
            }
        }
        // The shop list below: a 300-row scroll view.
        GameObject* view = Ui("Viewport", root, Vector2(0, -400), Vector2(1000, 1000));
        view->AddComponent<Image>()->color = Color(0, 0, 0, 0.3f);
        view->AddComponent<RectMask2D>();
        GameObject* content = Ui("Content", view, Vector2(0, 0), Vector2(0, 0));
        auto* crt = static_cast<RectTransform*>(content->transform());
        crt->anchorMin = Vector2(0, 1);
        crt->anchorMax = Vector2(1, 1);
        crt->pivot = Vector2(0.5f, 1);
        crt->sizeDelta = Vector2(0, 0);
        crt->SetAnchoredPosition(Vector2(0, 0));
        auto* list = content->AddComponent<VerticalLayoutGroup>();
        list->spacing = 8;
        content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        for (int r = 0; r < 300; ++r) {
            GameObject* row = Ui("Row", content, Vector2(0, 0), Vector2(1000, 120));
            auto* bg = row->AddComponent<Image>();
            bg->sprite = button;
            bg->type = ImageType::Sliced;
            row->AddComponent<Button>();
            Ui("Icon", row, Vector2(-420, 0), Vector2(100, 100))->AddComponent<Image>()->sprite =
                common->GetSprite(icons[r % 5]);
            auto* label = Ui("Label", row, Vector2(40, 0), Vector2(700, 100))->AddComponent<Text>();
            label->text = "Upgrade " + std::to_string(r);
            label->fontSize = 48;
        }
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = crt;
        // Some loose images on top.
        for (int i = 0; i < 500; ++i)
            Ui("Dot", root, Vector2(-500.0f + 2.0f * static_cast<float>(i), 920.0f - static_cast<float>(i % 3) * 14),
               Vector2(12, 12))
                ->AddComponent<Image>();
        elements = static_cast<int>(canvas->Nodes().size());
        // Four pointers a frame (two fingers, each pressed and moved): in the list, on a panel,
        // among the loose images, on nothing.
        probes = {Vector2(270, 300), Vector2(70, 760), Vector2(200, 938), Vector2(530, 560)};
        app.Step();
        for (int i = 0; i < 5; ++i) Frame();
    }
    ~BusyScreen() { Application::SetDataPath(""); }
    void Scroll() {
        phase += 0.01f;
        if (phase > 1) phase = 0;
        scroll->SetVerticalNormalizedPosition(phase);
    }
    int HitTests() {
        int hits = 0;
        for (const Vector2& p : probes) hits += EventSystem::RaycastTop(p) ? 1 : 0;
        return hits;
    }
    void Frame() {
        Scroll();
        canvas->Layout();
        benchmark::DoNotOptimize(HitTests());
        UIRenderer::BuildDrawList();
    }
    long WarmAllocations() {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 20; ++i) Frame();
        return counter.count() / 20;
    }
};

BusyScreen& Screen() {
    static BusyScreen* s = new BusyScreen();  // kept for the process: the benchmarks share it
    return *s;
}

void BM_UiFrame(benchmark::State& state) {
    BusyScreen& s = Screen();
    for (auto _ : state) s.Frame();
    state.counters["elements"] = s.elements;
    state.counters["vertices"] = static_cast<double>(UIRenderer::drawListMesh().vertexCount());
    state.counters["commands"] = static_cast<double>(UIRenderer::drawListCommands().size());
    state.counters["allocs_per_frame"] = static_cast<double>(s.WarmAllocations());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

void BM_UiLayout(benchmark::State& state) {
    BusyScreen& s = Screen();
    for (auto _ : state) {
        s.Scroll();
        s.canvas->Layout();
    }
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
    BusyScreen& s = Screen();
    for (auto _ : state) benchmark::DoNotOptimize(s.HitTests());
    state.counters["probes"] = static_cast<double>(s.probes.size());
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    Screen();
    for (auto _ : state) UIRenderer::BuildDrawList();
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
