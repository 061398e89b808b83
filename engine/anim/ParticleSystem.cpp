#include "engine/anim/ParticleSystem.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

std::vector<ParticleSystem*>& Live() {
    static std::vector<ParticleSystem*> live;
    return live;
}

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
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void ParticleSystem::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ParticleSystem::Play() {
    if (!playing_) {
        playing_ = true;
        if (time_ <= 0 || time_ >= duration) {
            time_ = 0;
            Emit(burstCount);
        }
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
        bool was = playing_;
        playing_ = true;
        if (restart) Emit(burstCount);
        Advance(t);
        playing_ = was && playing_;
    }
}

void ParticleSystem::Emit(int count) {
    Vector3 origin = transform()->position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vector3 dir(Random::Range(-1.0f, 1.0f), Random::Range(0.2f, 1.0f), Random::Range(-1.0f, 1.0f));
        Particle p;
        p.position = origin;
        p.velocity = dir.normalized() * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.color.a = startColor.a * std::max(0.0f, 1 - p.age / std::max(p.lifetime, 1e-4f));
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    time_ += dt;
    if (rateOverTime > 0) {
        emitDebt_ += rateOverTime * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    if (time_ >= duration) {
        if (loop) {
            time_ -= duration;
            Emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem)
