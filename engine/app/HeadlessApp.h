#pragma once
// Runs the game without a window on the virtual clock, with the null display and sound device.
// Tests and tools drive it frame by frame.
#include <string>

namespace engine {

class HeadlessApp {
public:
    // Starts from an empty world on the virtual clock; the log's stderr sink stays as it is, and
    // so does a window opened before (GL tests draw headless frames into it).
    HeadlessApp();
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // One frame of dt seconds (default: the target frame rate's step).
    void Step(float dt = 0);
    // Frames of dt until the given seconds have passed on the unscaled clock.
    void RunFor(float seconds, float dt = 0);
    void RunFrames(int frames, float dt = 0);
    float frameStep() const;
};

}  // namespace engine
