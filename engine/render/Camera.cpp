/*
 * Keeps a list of the session's enabled cameras and converts points between world, viewport and
 * screen space. OnEnable adds a camera to the list, while OnDisable and the destructor take it
 * out; main and CollectCameras filter that list again on each call. The conversions build on one
 * another: the target's size gives pixelRect, that gives the aspect, and the aspect shapes the
 * projection. None of these results is cached, so a changed field, transform or target size counts
 * from the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Display.h"

ENGINE_REGISTER_COMPONENT(engine::Camera)

namespace engine {

namespace {
// A session's: the enabled ones of its scenes.
struct LiveCameras {
    std::vector<Camera*> list;
};
std::vector<Camera*>& Live() { return Context().Get<LiveCameras>().list; }
}  // namespace

// Erasing again after OnDisable does no harm, and it keeps a dangling pointer out of the list if
// the camera goes while still listed.
Camera::~Camera() { std::erase(Live(), this); }

void Camera::OnEnable() {
    // Keeps entries unique: CollectCameras copies the list as it stands, so a second entry would
    // return the camera twice.
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void Camera::OnDisable() { std::erase(Live(), this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    CollectCameras(out);
    return out;
}

void Camera::CollectCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : Live())
        if (c->isActiveAndEnabled() && !c->IsDestroyed()) out.push_back(c);
    // Instance ids break ties, so the order is total and an in-place sort is stable enough.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // The list is in order of enabling, so the lowest instance id decides; turning a camera off
    // and on again does not change the winner.
    for (Camera* c : Live())
        if (c->isActiveAndEnabled() && !c->IsDestroyed() && c->gameObject()->CompareTag("MainCamera"))
            if (!best || c->GetInstanceID() < best->GetInstanceID()) best = c;
    return best;
}

void Camera::TargetSize(float& w, float& h) const {
    if (targetTexture) {
        w = static_cast<float>(targetTexture->width());
        h = static_cast<float>(targetTexture->height());
    } else {
        w = static_cast<float>(Display::window().width());
        h = static_cast<float>(Display::window().height());
    }
}

Rect Camera::pixelRect() const {
    float w, h;
    TargetSize(w, h);
    // Both edges are clamped, not the width, so a rect that hangs over the target is cut. With x =
    // -0.25 and width = 1 on 400 pixels, the edges become 0 and 0.75: 300 pixels from the left.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect(std::round(x0 * w), std::round(y0 * h), std::round((x1 - x0) * w), std::round((y1 - y0) * h));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Scale of the camera's object does not distort the view.
    const Transform* t = transform();
    return Matrix4x4::WorldToCameraGL(Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()));
}

Matrix4x4 Camera::projectionMatrix() const {
    // The vertical extent is fixed and the aspect sets the horizontal one: an orthographicSize of
    // 5 at aspect 0.5 shows 10 units of height and 5 of width.
    const float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::ViewportToScreen(const Vector3& v) const {
    Rect r = pixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ScreenToViewport(const Vector3& s) const {
    Rect r = pixelRect();
    return Vector3(r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 clip = projectionMatrix() * (worldToCameraMatrix() * Vector4(world.x, world.y, world.z, 1.0f));
    // Distance in front of the camera along its forward axis (GL view space looks along -z).
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    return Vector3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreen(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Vector3 vp = ScreenToViewport(screen);
    const Ray ray = ViewportPointToRay(vp);
    // The ray already starts nearClipPlane ahead of the camera, so that part is taken off: with
    // near 0.3 and z = 10 it moves 9.7.
    if (orthographic) return ray.origin + transform()->forward() * (screen.z - nearClipPlane);
    // The ray starts on the near plane; go to the plane at distance z along forward.
    const Vector3 fwd = transform()->forward();
    // Depth is measured along forward, not along the ray. If a unit direction has along = 0.5,
    // reaching z = 10 takes 20 units of travel.
    const float along = Vector3::Dot(ray.direction, fwd);
    const Vector3 camPos = transform()->position();
    return camPos + ray.direction * (along != 0 ? screen.z / along : 0);
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // Undoes view and projection together, which serves both camera kinds. Viewport 0..1 first
    // becomes clip -1..1 (0.75 gives 0.5), and depths -1 and 1 are the near and far planes.
    const Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    const Vector3 nearP = inv.MultiplyPoint(Vector3(nx, ny, -1));
    const Vector3 farP = inv.MultiplyPoint(Vector3(nx, ny, 1));
    return Ray(nearP, farP - nearP);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewport(screen)); }

}  // namespace engine
