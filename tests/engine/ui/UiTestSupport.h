#pragma once
// A canvas of 540 x 960 canvas units on a 540 x 960 screen (one unit a pixel, origin of the
// screen at the bottom left, the canvas centre at (270, 480)).
#include <gtest/gtest.h>

#include <string>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::testing {

inline GameObject* UiObject(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::CreateDetached(name, std::make_unique<RectTransform>());
    GameObject::PlaceDetached(go, parent, parent ? nullptr : SceneManager::GetActiveScene());
    return go;
}

inline RectTransform* Rt(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

struct PixelCanvas : ::testing::Test {
    HeadlessApp app;
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
    void SetUp() override {
        Canvas::SetScreenSizeProvider([] { return Vector2(540, 960); });
        canvasGo = UiObject("Canvas", nullptr);
        canvas = canvasGo->AddComponent<Canvas>();
        canvas->referenceResolution = Vector2(540, 960);
        canvas->Layout();
    }
    // A rect of the given size whose centre sits at pos from its parent's centre.
    GameObject* Box(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* go = UiObject(name, parent ? parent : canvasGo);
        Rt(go)->sizeDelta = size;
        Rt(go)->SetAnchoredPosition(pos);
        return go;
    }
    Image* ImageBox(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        return Box(name, parent, pos, size)->AddComponent<Image>();
    }
    // The object a press at a screen point reaches.
    static std::string HitAt(float x, float y) {
        GameObject* go = EventSystem::RaycastTop(Vector2(x, y));
        return go ? go->GetName() : "";
    }
};

}  // namespace engine::testing
