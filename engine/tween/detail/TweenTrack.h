// What a tween changes: a track reads its start from the target, writes the value at a given
// progress and, for incremental loops, moves its start on by one whole change. Tracks are
// only called while their target is alive, so they may hold plain pointers into it.
#pragma once

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <utility>

#include "engine/core/Transform.h"

namespace eng::detail {

class TweenTrack {
  public:
    virtual ~TweenTrack() = default;
    /// Reads the start value; called once, when the tween's delay is over.
    virtual void begin() = 0;
    /// Writes the value at eased progress `k` of the current loop (0 start, 1 end; Back and
    /// Elastic curves go past both).
    virtual void write(float k) = 0;
    /// The next loop starts where this one ended (incremental loops).
    virtual void rebase() = 0;
};

/// Straight-line blend of any value with + - and * float (float, vec3, vec4).
template <class V, class Get, class Set>
class LerpTrack final : public TweenTrack {
  public:
    LerpTrack(Get get, Set set, V end) : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void begin() override {
        start_ = get_();
        change_ = end_ - start_;
    }
    void write(float k) override { set_(start_ + change_ * k); }
    void rebase() override { start_ = start_ + change_; }

  private:
    Get get_;
    Set set_;
    V end_;
    V start_{};
    V change_{};
};

/// Shortest-way rotation, kept as axis and angle rather than a slerp so that overshooting
/// curves extrapolate and incremental loops turn on by the same angle.
template <class Get, class Set>
class TurnTrack final : public TweenTrack {
  public:
    TurnTrack(Get get, Set set, glm::quat end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void begin() override {
        start_ = glm::normalize(get_());
        glm::quat delta = glm::normalize(end_) * glm::inverse(start_);
        if (delta.w < 0.0f) delta = -delta;  // q and -q are one rotation: take the short one
        const float s = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
        angle_ = 2.0f * std::atan2(s, delta.w);
        axis_ = s > 1e-7f ? glm::vec3(delta.x, delta.y, delta.z) / s : glm::vec3(0, 1, 0);
    }
    void write(float k) override { set_(glm::angleAxis(angle_ * k, axis_) * start_); }
    void rebase() override { start_ = glm::normalize(glm::angleAxis(angle_, axis_) * start_); }

  private:
    Get get_;
    Set set_;
    glm::quat end_;
    glm::quat start_{1, 0, 0, 0};
    glm::vec3 axis_{0, 1, 0};
    float angle_ = 0.0f;
};

/// Euler angles blended one by one, so a difference of 360 or more is a full turn.
template <class Get, class Set>
class EulerTrack final : public TweenTrack {
  public:
    EulerTrack(Get get, Set set, glm::vec3 end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void begin() override {
        start_ = get_();
        change_ = end_ - start_;
    }
    void write(float k) override { set_(start_ + change_ * k); }
    // Wrapped so that an endless spin never grows the angles until floats lose precision.
    void rebase() override {
        start_ += change_;
        for (int i = 0; i < 3; ++i) start_[i] = std::fmod(start_[i], 360.0f);
    }

  private:
    Get get_;
    Set set_;
    glm::vec3 end_;
    glm::vec3 start_{0.0f};
    glm::vec3 change_{0.0f};
};

/// Adds Euler angles about the target's own axes on top of its start rotation.
template <class Get, class Set>
class LocalAddTrack final : public TweenTrack {
  public:
    LocalAddTrack(Get get, Set set, glm::vec3 add)
        : get_(std::move(get)), set_(std::move(set)), add_(add) {}
    void begin() override { start_ = glm::normalize(get_()); }
    void write(float k) override { set_(start_ * eulerToQuat(add_ * k)); }
    void rebase() override { start_ = glm::normalize(start_ * eulerToQuat(add_)); }

  private:
    Get get_;
    Set set_;
    glm::vec3 add_;
    glm::quat start_{1, 0, 0, 0};
};

}  // namespace eng::detail
