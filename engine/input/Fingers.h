#pragma once
// The touch-input facility: finger down, finger update (every frame for every finger that is
// down, including the frame it went down) and finger up events, raised at the start of the
// frame in that order. Handlers are kept until removed by their token.
#include <functional>
#include <vector>

#include "engine/input/Finger.h"

namespace engine {

class FingerEvent {
public:
    using Handler = std::function<void(const Finger&)>;
    // Returns a token for Remove.
    int Add(Handler handler);
    void Remove(int token);
    void Clear();
    int count() const { return static_cast<int>(handlers_.size()); }
    void Invoke(const Finger& finger);

private:
    struct Entry {
        int token;
        Handler handler;
        bool removed = false;
    };
    std::vector<Entry> handlers_;
    int next_ = 1;
    int depth_ = 0;
};

class Fingers {
public:
    static FingerEvent& OnFingerDown();
    static FingerEvent& OnFingerUpdate();
    static FingerEvent& OnFingerUp();
    // Fingers that are down now.
    static std::vector<Finger> GetFingers();
    // Drops every handler (tests).
    static void Reset();
};

}  // namespace engine
