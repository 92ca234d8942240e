// The tweening layer: the Tweens module owns every tween and advances them in phase 6 of the
// frame, after routines; scripts start tweens through it and steer them through TweenHandle.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Value.h"
#include "engine/tween/Ease.h"

namespace eng {

class Transform;
class Tweens;
namespace detail {
class TweenTrack;
}

/// How a tween with several loops runs each one after the first.
enum class LoopType {
    Restart,      ///< from the start value again
    Yoyo,         ///< back to the start, then forward again; each way is one loop
    Incremental,  ///< on from where the last loop ended by the same change
};

/// How a rotation tween given Euler angles turns.
enum class RotateMode {
    Fast,          ///< the shortest way to the end rotation (never more than 180 degrees)
    Beyond360,     ///< the full Euler difference, so 360 is a whole turn
    LocalAxisAdd,  ///< adds the angles about the target's own axes to its start rotation
};

using TweenId = std::uint64_t;

/// A script's hold on one tween: cheap to copy, keep it by value. Every call is safe after
/// the tween ended (or its Tweens is gone): setters do nothing, queries read false.
class TweenHandle {
  public:
    TweenHandle() = default;

    /// Seconds of game time before the tween starts and reads its start value. Only before
    /// it has started.
    TweenHandle setDelay(float seconds) const;
    TweenHandle setEase(Ease ease) const;
    /// `count` loops in all (-1: endless; 0 counts as 1).
    TweenHandle setLoops(int count, LoopType type = LoopType::Restart) const;
    /// Runs once, in phase 6 of the frame the tween ends, after its final value is written.
    /// Never for a killed tween or one whose target was destroyed.
    TweenHandle onComplete(std::function<void()> callback) const;

    void pause() const;
    void play() const;
    /// Ends the tween where it stands; its onComplete never runs.
    void kill() const;

    /// Not yet ended (paused tweens included).
    bool isActive() const;
    /// Active and not paused.
    bool isPlaying() const;
    TweenId id() const { return id_; }
    explicit operator bool() const { return isActive(); }

  private:
    friend class Tweens;
    TweenHandle(Tweens& owner, TweenId id);

    Ref<Tweens> owner_;
    TweenId id_ = 0;
};

/// Owns and advances every tween of one runtime. Add it with runtime.addModule(); it must
/// not outlive the runtime (it removes itself from it when destroyed).
class Tweens final : public RuntimeModule, public Object {
  public:
    template <class V>
    using Getter = std::function<V()>;
    template <class V>
    using Setter = std::function<void(const V&)>;

    explicit Tweens(Runtime& runtime);
    ~Tweens() override;

    // ---- transform targets; every end value is absolute, durations are seconds ----
    /// World position.
    TweenHandle move(Transform& target, const glm::vec3& end, float duration);
    TweenHandle moveX(Transform& target, float end, float duration);
    TweenHandle moveY(Transform& target, float end, float duration);
    TweenHandle moveZ(Transform& target, float end, float duration);
    TweenHandle moveLocal(Transform& target, const glm::vec3& end, float duration);
    TweenHandle moveLocalX(Transform& target, float end, float duration);
    TweenHandle moveLocalY(Transform& target, float end, float duration);
    TweenHandle moveLocalZ(Transform& target, float end, float duration);
    /// World rotation, the shortest way.
    TweenHandle rotate(Transform& target, const glm::quat& end, float duration);
    /// World rotation to Euler degrees (for LocalAxisAdd: degrees to add).
    TweenHandle rotate(Transform& target, const glm::vec3& endEuler, float duration,
                       RotateMode mode = RotateMode::Fast);
    TweenHandle rotateLocal(Transform& target, const glm::quat& end, float duration);
    /// Local rotation to Euler degrees (for LocalAxisAdd: degrees to add).
    TweenHandle rotateLocal(Transform& target, const glm::vec3& endEuler, float duration,
                            RotateMode mode = RotateMode::Fast);
    /// Local scale.
    TweenHandle scale(Transform& target, const glm::vec3& end, float duration);
    TweenHandle scale(Transform& target, float uniformEnd, float duration);

    // ---- any other value (a material's colour or alpha, an image's fill...) ----
    /// Tweens the value behind `get`/`set` for as long as `owner` lives: once it is destroyed
    /// the tween ends silently and neither function is called again, so they may capture
    /// pointers to what the owner owns. `owner` is also what killAll/pauseAll match.
    TweenHandle to(Object& owner, Getter<float> get, Setter<float> set, float end, float duration);
    TweenHandle to(Object& owner, Getter<glm::vec3> get, Setter<glm::vec3> set,
                   const glm::vec3& end, float duration);
    TweenHandle to(Object& owner, Getter<Color> get, Setter<Color> set, const Color& end,
                   float duration);
    /// Rotations, the shortest way.
    TweenHandle to(Object& owner, Getter<glm::quat> get, Setter<glm::quat> set,
                   const glm::quat& end, float duration);

    // ---- by target: a component matches its own tweens; a game object matches the tweens
    // of itself and of every component on it (its Transform included) ----
    /// Ends every tween of the target; no onComplete runs. Returns how many ended.
    int killAll(const Object& target);
    void pauseAll(const Object& target);
    void playAll(const Object& target);
    /// Has a tween that has not ended (paused or still in its delay included).
    bool isTweening(const Object& target) const;
    /// Tweens that have not ended.
    int count() const { return live_; }

    /// Phase 6: advances every tween by the frame's scaled deltaTime.
    void afterRoutines() override;

  private:
    friend class TweenHandle;

    struct Tween {
        TweenId id = 0;
        Handle target;  ///< the object whose life bounds the tween
        Handle owner;   ///< the game object the target belongs to (the target itself if none)
        std::unique_ptr<detail::TweenTrack> track;
        std::function<void()> onComplete;
        double duration = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;  ///< seconds into the current loop
        long long madeInFrame = 0;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;  ///< < 0: endless
        int loopsDone = 0;
        bool started = false;
        bool paused = false;
        bool dead = false;
    };

    TweenHandle add(Object& target, std::unique_ptr<detail::TweenTrack> track, float duration);
    Tween* find(TweenId id);
    const Tween* find(TweenId id) const;
    /// Advances one tween; true when it just finished and its onComplete is due.
    bool advance(Tween& tween, double dt);
    /// Writes the value `fraction` (0..1) of the way through the current loop.
    void writeAt(Tween& tween, double fraction) const;
    /// Counts a finished loop and readies the next one.
    static void endLoop(Tween& tween);
    void retire(Tween& tween);
    static bool matches(const Tween& tween, Handle target);

    Runtime& runtime_;
    std::vector<Tween> tweens_;  // in creation order, so ids ascend and a later tween writes last
    TweenId nextId_ = 1;
    int live_ = 0;
    bool anyDead_ = false;
};

/// The runtime's Tweens module. A runtime without one is a programmer error: aborts.
Tweens& tweens(Runtime& runtime);

/// Registers the tween layer's reflected types (none yet; the seam the executables call).
void registerTweens(TypeRegistry& types);

/// Suspends a routine until the tween has ended (completed, killed, or its target gone). Tweens
/// advance after routines, so the routine resumes in phase 6 of the frame after the one the
/// tween ended in.
inline UntilAwaiter waitFor(TweenHandle tween) {
    return waitUntil([tween] { return !tween.isActive(); });
}

}  // namespace eng
