#pragma once
// The forward renderer. Once per frame (render phase) it draws every enabled camera in depth
// order: opaque materials first, then transparent ones from back to front, each renderer with
// every material over its mesh, lit by the scene's directional light. It reads the dense draw
// list (DrawList.h), not the renderers; what a camera cannot see is left out (a bounding sphere
// against its view), and a mesh with a coarser form draws that where it is small on the screen.
// The render phase runs RenderFrame first and FinishFrame (pending screenshot, then Present)
// last, with the UI and the developer GUI between (engine/app/FramePhases.cpp).
#include <string>
#include <vector>

namespace engine {

class Camera;
class Mesh;
class MeshRenderer;

class Renderer {
public:
    static void RenderFrame();
    // Captures a requested screenshot and shows the frame.
    static void FinishFrame();

    // Writes a PNG of the whole screen at the end of this frame's render phase.
    static void CaptureScreenshot(const std::string& path);
    // Writes a PNG of what the screen shows now (last rendered frame); false on failure.
    static bool WriteScreenshotNow(const std::string& path);
    static bool screenshotPending();

    // Opaque draws of one mesh with one material go out as one instanced draw call (on by
    // default; off draws every object on its own, the same picture).
    static void SetInstancing(bool on);
    static bool instancing();
    // Whether lastFrameDraws is kept: one record per object and material drawn, which a crowd
    // would pay for every frame, so only tests ask for it.
    static void SetRecordDraws(bool on);
    static bool recordDraws();

    // What the last RenderFrame drew (while records are kept), for tests.
    struct DrawRecord {
        int cameraId;
        int rendererId;
        int materialIndex;
        const Mesh* mesh;  // a coarser form of the renderer's mesh where the body is small
    };
    static const std::vector<DrawRecord>& lastFrameDraws();
    // Draw calls of the last RenderFrame (an instanced batch counts once), for the debug console.
    static int lastFrameDrawCalls();
};

}  // namespace engine
