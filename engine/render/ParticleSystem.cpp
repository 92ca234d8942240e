#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

void ParticleSystem::play() {
    rng_.setSeed(static_cast<std::uint32_t>(seed));
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    emit(std::clamp(burst, 0, kMaxBurst));
}

void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::clear() {
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::onEnable() {
    EnabledList<ParticleSystem>::of(runtime()).add(*this);
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    EnabledList<ParticleSystem>::of(runtime()).remove(*this);
    clear();
}

void ParticleSystem::update() {
    simulate(runtime().time().deltaTime);
}

int ParticleSystem::capacity() const {
    return std::clamp(maxParticles, 0, kMaxParticles);
}

void ParticleSystem::emit(int count) {
    const int room = capacity();
    count = std::clamp(count, 0, room);
    if (count == 0) return;
    // Room is made once for the whole emission: dropping the oldest one particle at a time
    // moved the whole list for every particle.
    const std::size_t keep = static_cast<std::size_t>(room - count);
    if (particles_.size() > keep) {
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(
                                                                      particles_.size() - keep));
    }
    for (int i = 0; i < count; ++i) particles_.push_back(spawn());
}

Particle ParticleSystem::spawn() {
    // A direction inside the cone about local +Z, uniform over the cap's area.
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    const float z = 1.0f - rng_.value() * (1.0f - cosMax);
    const float around = rng_.value() * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 local(r * std::cos(around), r * std::sin(around), z);
    Particle p;
    p.position = transform().position();
    p.velocity = transform().rotation() * local * speed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(lifetime, 1e-3f);
    return p;
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.color.a = startColor.a * std::max(0.0f, 1.0f - p.age / p.lifetime);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float emitTime = dt;
    if (!loop && cycleTime_ + dt >= duration) {
        emitTime = std::max(0.0f, duration - cycleTime_);
        playing_ = false;
    }
    cycleTime_ += dt;
    if (loop && duration > 0) cycleTime_ = std::fmod(cycleTime_, duration);
    emitDebt_ += std::clamp(rate, 0.0f, kMaxRate) * emitTime;
    // More than the system keeps is never owed; the test is written so that a debt no int
    // holds (a frame of huge scaled time) takes this branch too.
    const int room = capacity();
    int count = room;
    if (emitDebt_ < static_cast<float>(room)) {
        count = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(count);
    } else {
        emitDebt_ = 0.0f;
    }
    emit(count);
}

}  // namespace eng
