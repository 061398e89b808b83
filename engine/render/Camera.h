#pragma once
// A camera: perspective or orthographic, drawn in order of depth, seeing the layers of its
// culling mask, into the screen or a render texture, within a viewport rect (0..1).
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
public:
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras of active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();
    // The same into a caller's buffer (the renderer keeps one between frames).
    static void CollectCameras(std::vector<Camera*>& out);
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // Scene-set fields.
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height
    float depth = 0.0f;
    int cullingMask = -1;  // bit per layer
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    Rect rect{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> targetTexture;

    template <class V>
    void Reflect(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("rect", rect);
        v("targetTexture", targetTexture);
    }

    // Pixel size of what the camera draws into, after its rect.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // GL view matrix (camera looks along -z in it) and projection.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // Screen points are pixels from the bottom left of the target, z = distance in front.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    // Viewport points run 0..1 over the camera's rect.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    bool SeesLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Size of the target (screen or texture) in pixels.
    void TargetSize(float& w, float& h) const;
    Vector3 ViewportToScreen(const Vector3& v) const;
    Vector3 ScreenToViewport(const Vector3& s) const;
};

}  // namespace engine
