#pragma once
// A burst particle effect: Play emits a burst (and keeps emitting at a rate while looping);
// particles move, fade and die on the game clock and are drawn as billboards.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.02f;
    Color color;
};

class ParticleSystem : public Behaviour {
public:
    float duration = 1;
    bool loop = false;
    bool playOnAwake = false;
    int burstCount = 12;
    float rateOverTime = 0;  // particles per second while playing
    float startLifetime = 0.5f;
    float startSpeed = 0.3f;
    float startSize = 0.02f;
    Color startColor = Color(1, 1, 1, 1);
    float gravity = 0;
    int maxParticles = 200;

    template <class V>
    void Reflect(V& v) {
        v("duration", duration);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("burstCount", burstCount);
        v("rateOverTime", rateOverTime);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("gravity", gravity);
        v("maxParticles", maxParticles);
    }

    ~ParticleSystem() override;
    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Rewinds to t and advances there at once (Simulate(0) then Play restarts the effect).
    void Simulate(float t, bool restart = true);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Advance(float dt);

    // Every live system, for the renderer.
    static const std::vector<ParticleSystem*>& All();
    // Advances every live system; the frame's animator phase runs it.
    static void AdvanceAll(float dt);

private:
    void Emit(int count);
    bool playing_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
