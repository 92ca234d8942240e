// ParticleSystem: a small CPU emitter (sparkles, bubbles, slime drops). Particles live in world
// space as a list a renderer draws as coloured points or quads.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Value.h"

namespace eng {

struct Particle {
    glm::vec3 position{0.0f};  ///< world units
    glm::vec3 velocity{0.0f};  ///< world units per second
    Color color;
    float size = 0.1f;      ///< world units across
    float age = 0.0f;       ///< seconds lived
    float lifetime = 1.0f;  ///< seconds it lives
};

class ParticleSystem : public Component {
  public:
    /// Limits of the fields above, applied where they are used: a file or a script may write
    /// any number, and one system must never take the frame or the memory with it.
    static constexpr float kMaxRate = 10000.0f;
    static constexpr int kMaxBurst = 10000;
    static constexpr int kMaxParticles = 100000;

    bool playOnAwake = true;  ///< starts when enabled
    bool loop = true;         ///< emits again after each duration
    float duration = 1.0f;    ///< seconds of one emission cycle, above 0
    float rate = 10.0f;       ///< particles per second, 0..kMaxRate (beyond counts as the limit)
    int burst = 0;            ///< particles emitted at once when play() starts, 0..kMaxBurst
    float lifetime = 1.0f;    ///< seconds each particle lives, above 0
    float speed = 1.0f;       ///< units per second at birth
    float startSize = 0.1f;   ///< units across
    Color startColor;         ///< colour at birth; fades to transparent over the lifetime
    float gravity = 0.0f;     ///< units per second squared, pulling along world -Y
    float coneAngle = 25.0f;  ///< degrees of spread about the object's +Z
    int maxParticles = 1000;  ///< oldest are dropped beyond this; at most kMaxParticles
    int seed = 1;             ///< same seed, same particles

    /// Starts emitting from the beginning of a cycle.
    void play();
    /// Stops emitting; particles in the air live out their lifetime.
    void stop();
    /// Stops and removes every particle.
    void clear();
    /// Emitting now.
    bool isPlaying() const { return playing_; }
    /// Emitting or with particles still in the air.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    /// Emits `count` particles at once (no more than the system keeps; the oldest make room).
    void emit(int count);
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances the simulation by `dt` seconds (update() calls it with the frame's deltaTime).
    void simulate(float dt);

    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    /// maxParticles within 0..kMaxParticles.
    int capacity() const;
    Particle spawn();
    std::vector<Particle> particles_;
    Random rng_{1};  // the engine's mapping: the standard distributions differ between libraries
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;  ///< fractional particles owed by the rate
};

}  // namespace eng
