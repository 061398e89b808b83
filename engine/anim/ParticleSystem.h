#pragma once
// A particle effect: Play emits its bursts (burstCount at the start of each cycle, and any timed
// bursts) and, while playing, a steady rate. Each particle starts with a lifetime, speed, size
// and colour drawn from their ranges (a max below the value means "exactly the value"), moves
// under gravity, and changes size and colour over its life. Particles live in world space (they
// stay where they were emitted) or in the system's local space (they move with it). The GL
// backend draws them as camera-facing quads; headless runs simulate the same particles and draw
// nothing.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.02f;       // now
    Color color;              // now
    float startSize = 0.02f;  // as emitted
    Color startColor;
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("count", count);
    }
};

// A colour multiplier over a particle's life, 0 at birth to 1 at death; straight between keys.
struct ColorKey {
    float time = 0;
    Color color = Color(1, 1, 1, 1);
    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("color", color);
    }
};

enum class ParticleSpace { Local = 0, World = 1 };
// Where particles head: up and outwards (Hemisphere), any way (Sphere), or within a cone of
// shapeAngle degrees around the system's up.
enum class ParticleShape { Hemisphere = 0, Sphere = 1, Cone = 2 };

class ParticleSystem : public Behaviour {
public:
    float duration = 1;
    bool loop = false;
    bool playOnAwake = false;
    int burstCount = 12;
    std::vector<ParticleBurst> bursts;
    float rateOverTime = 0;  // particles per second while playing
    float startLifetime = 0.5f, startLifetimeMax = -1;
    float startSpeed = 0.3f, startSpeedMax = -1;
    float startSize = 0.02f, startSizeMax = -1;
    Color startColor = Color(1, 1, 1, 1);
    bool randomStartColor = false;
    Color startColorMax = Color(1, 1, 1, 1);
    // Size multiplier over life (0..1); no keys: constant.
    AnimationCurve sizeOverLifetime;
    // Colour multiplier over life; no keys: the alpha fades out when fadeOut is set.
    std::vector<ColorKey> colorOverLifetime;
    bool fadeOut = true;
    float gravity = 0;  // units per second squared, pulling down (negative lifts)
    ParticleSpace simulationSpace = ParticleSpace::World;
    ParticleShape shape = ParticleShape::Hemisphere;
    float shapeAngle = 25;  // the cone's half angle
    float shapeRadius = 0;  // particles start anywhere within this radius
    int maxParticles = 200;
    // Optional: the resource path of an image drawn on every quad (a soft round dot when empty).
    std::string texture;

    template <class V>
    void Reflect(V& v) {
        v("duration", duration);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("burstCount", burstCount);
        v("bursts", bursts);
        v("rateOverTime", rateOverTime);
        v("startLifetime", startLifetime);
        v("startLifetimeMax", startLifetimeMax);
        v("startSpeed", startSpeed);
        v("startSpeedMax", startSpeedMax);
        v("startSize", startSize);
        v("startSizeMax", startSizeMax);
        v("startColor", startColor);
        v("randomStartColor", randomStartColor);
        v("startColorMax", startColorMax);
        v("sizeOverLifetime", sizeOverLifetime);
        v("colorOverLifetime", colorOverLifetime);
        v("fadeOut", fadeOut);
        v("gravity", gravity);
        v("simulationSpace", simulationSpace);
        v("shape", shape);
        v("shapeAngle", shapeAngle);
        v("shapeRadius", shapeRadius);
        v("maxParticles", maxParticles);
        v("texture", texture);
    }

    ~ParticleSystem() override;
    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Rewinds to t and advances there at once (Simulate(0) then Play restarts the effect).
    void Simulate(float t, bool restart = true);
    // Emits particles now, whether playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // A particle's position in the world (local-space particles follow the system).
    Vector3 WorldPosition(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Advance(float dt);

    // Every live system, for the renderer.
    static const std::vector<ParticleSystem*>& All();
    // Advances every live system; the frame's animator phase runs it.
    static void AdvanceAll(float dt);

private:
    // Bursts due in the cycle time window (from, to].
    void FireBursts(float from, float to, bool includeStart);
    void StartCycle();
    bool playing_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
