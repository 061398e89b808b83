/*
 * Simulates particle effects on the CPU: an effect's clock decides when particles are born, and
 * each step ages, moves, recolours and removes them. Play starts a cycle, whose bursts go through
 * Emit, and Advance then moves the existing particles before it emits new ones, so newborns first
 * move on the next step. Particles keep ageing after the effect stops; only emission depends on
 * playing. Enabled systems sit in a list held by the engine context, which AdvanceAll steps and
 * All exposes.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// A session's: the enabled ones of its scenes.
struct LiveParticleSystems {
    std::vector<ParticleSystem*> list;
};
std::vector<ParticleSystem*>& Live() { return Context().Get<LiveParticleSystems>().list; }

}  // namespace

void ParticleSystem::AdvanceAll(float dt) {
    // Advancing only moves particles: no system starts or stops meanwhile, so the list is
    // walked as it stands (a search of it per system made a crowd's birth effects quadratic).
    auto& live = Live();
    for (std::size_t i = 0; i < live.size(); ++i) live[i]->Advance(dt);
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Live(); }

ParticleSystem::~ParticleSystem() { OnDisable(); }

void ParticleSystem::Awake() {
    // Emit never goes beyond maxParticles, so reserving that many up front avoids reallocation
    // while playing. A negative limit counts as 0.
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void ParticleSystem::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ParticleSystem::StartCycle() {
    time_ = 0;
    Emit(burstCount);
    // The window [0, 0] fires just the bursts at time 0. Advance then opens its window after 0, so
    // they do not fire twice.
    FireBursts(0, 0, true);
}

void ParticleSystem::Play() {
    if (!playing_) {
        playing_ = true;
        // A system stopped mid-cycle resumes without a new burst. A finished one-shot leaves time_
        // at or past duration, so playing it again starts over.
        if (time_ <= 0 || time_ >= duration) StartCycle();
    }
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Simulate(float t, bool restart) {
    if (restart) {
        particles_.clear();
        time_ = 0;
        emitDebt_ = 0;
        playing_ = false;
    }
    if (t > 0) {
        // Advance emits only while playing, so the flag is forced on and then restored. After a
        // restart the system is left stopped; otherwise it stays playing only if it was and the
        // effect did not end during the step.
        bool was = playing_;
        playing_ = true;
        if (restart) StartCycle();
        Advance(t);
        playing_ = was && playing_;
    }
}

void ParticleSystem::FireBursts(float from, float to, bool includeStart) {
    for (const ParticleBurst& b : bursts)
        if ((includeStart ? b.time >= from : b.time > from) && b.time <= to) Emit(b.count);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::Local ? transform()->TransformPoint(p.position) : p.position;
}

namespace {

// A max at or below min returns min without drawing a random number, which is how the default of
// -1 means "no range".
float Between(float min, float max) { return max > min ? Random::Range(min, max) : min; }

// A random unit vector, inside a cone around +y when asked.
Vector3 Direction(ParticleShape shape, float coneDegrees) {
    switch (shape) {
        case ParticleShape::Sphere: {
            // A uniform height with a uniform angle spreads directions evenly over the sphere;
            // picking two uniform angles would crowd the poles. The max guards the root against
            // rounding below zero.
            const float z = Random::Range(-1.0f, 1.0f), a = Random::Range(0.0f, 6.2831853f);
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            return Vector3(r * std::cos(a), z, r * std::sin(a));
        }
        case ParticleShape::Cone: {
            const float half = std::clamp(coneDegrees, 0.0f, 180.0f) * 3.14159265f / 180.0f;
            // Drawing the cosine evenly spreads directions evenly over the cone's cap: a half
            // angle of 60 degrees draws from 0.5 to 1.
            const float cosT = Random::Range(std::cos(half), 1.0f), a = Random::Range(0.0f, 6.2831853f);
            const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            return Vector3(sinT * std::cos(a), cosT, sinT * std::sin(a));
        }
        case ParticleShape::Hemisphere:
            break;
    }
    // The height is at least 0.2, so the vector is never zero when normalised and always points
    // upwards.
    return Vector3(Random::Range(-1.0f, 1.0f), Random::Range(0.2f, 1.0f), Random::Range(-1.0f, 1.0f)).normalized();
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

Color Gradient(const std::vector<ColorKey>& keys, float t) {
    // Needs at least one key, which Advance checks, and keys in ascending time, as nothing sorts
    // them. Outside their range the end colours hold.
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().color;
    if (t >= keys.back().time) return keys.back().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Between keys at 0.2 and 0.6, a life of 0.3 gives a blend of 0.25.
            return LerpColor(keys[i - 1].color, keys[i].color, span > 0 ? (t - keys[i - 1].time) / span : 1);
        }
    return keys.back().color;
}

}  // namespace

void ParticleSystem::Emit(int count) {
    // Local particles start at the origin unrotated, because WorldPosition applies the transform
    // when they are read; world particles take it once, at birth.
    const bool local = simulationSpace == ParticleSpace::Local;
    const Vector3 origin = local ? Vector3(0, 0, 0) : transform()->position();
    const Quaternion turn = local ? Quaternion::identity() : transform()->rotation();
    // Births over the limit are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const Vector3 dir = turn * Direction(shape, shapeAngle);
        Particle p;
        p.position = origin;
        if (shapeRadius > 0)
            p.position = p.position + turn * Direction(ParticleShape::Sphere, 0) * Random::Range(0.0f, shapeRadius);
        p.velocity = dir * Between(startSpeed, startSpeedMax);
        // The small floor keeps the division by lifetime in Advance away from zero.
        p.lifetime = std::max(1e-4f, Between(startLifetime, startLifetimeMax));
        // The starting size and colour are kept apart, since Advance derives the current ones from
        // them afresh and so its multipliers do not compound.
        p.startSize = p.size = Between(startSize, startSizeMax);
        p.startColor = p.color = randomStartColor ? LerpColor(startColor, startColorMax, Random::value()) : startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    const bool sized = sizeOverLifetime.length() > 0, tinted = !colorOverLifetime.empty();
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the step already moves with the new speed.
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        const float life = std::min(1.0f, p.age / p.lifetime);
        p.size = sized ? p.startSize * sizeOverLifetime.Evaluate(life) : p.startSize;
        if (tinted) {
            const Color k = Gradient(colorOverLifetime, life);
            p.color = Color(p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a);
        } else {
            p.color = p.startColor;
            if (fadeOut) p.color.a = p.startColor.a * std::max(0.0f, 1 - life);
        }
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (!playing_) return;
    const float before = time_;
    time_ += dt;
    if (rateOverTime > 0) {
        // The fraction is carried over, so slow rates still emit: at 30 per second and steps of
        // 0.016 s the debt goes 0.48, 0.96, 1.44, then one particle is born and 0.44 remains.
        emitDebt_ += rateOverTime * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    FireBursts(before, std::min(time_, duration), false);
    // A long step may run through several cycles; each one starts with its bursts.
    while (time_ >= duration) {
        // A duration of 0 or less ends even a looping system, as subtracting it would never finish
        // this loop.
        if (!loop || duration <= 0) {
            playing_ = false;
            break;
        }
        // With duration 1, a time of 2.3 becomes 1.3 and then 0.3: two new cycles start, the first
        // firing bursts up to 1 and the second up to 0.3.
        time_ -= duration;
        Emit(burstCount);
        FireBursts(0, std::min(time_, duration), true);
    }
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem)
