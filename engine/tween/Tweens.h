// The tweening layer: the Tweens module owns every tween and advances them in phase 6 of the
// frame, after routines; scripts start tweens through it and steer them through TweenHandle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <variant>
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

/// What a tween writes, and so how it reads its start value and blends along the way.
/// Private to the tween layer, like all of eng::detail.
enum class TweenKind : std::uint8_t {
    Position,  // transform targets
    LocalPosition,
    PositionX,
    PositionY,
    PositionZ,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScale,
    Rotation,  // the shortest way, as an axis and an angle
    LocalRotation,
    EulerAngles,  // Beyond360: Euler degrees blended one by one
    LocalEulerAngles,
    AddRotation,  // LocalAxisAdd: added about the target's own axes
    AddLocalRotation,
    Float,  // a value held by the owner, written in place
    Vec3,
    Colour,
    Quat,
    CustomFloat,  // a value behind a getter and a setter
    CustomVec3,
    CustomColour,
    CustomQuat,
};

/// One tween: a record of one cache line, stored by value in creation order. A frame
/// only reads it (the time into the loop is the clock less `begin`), so a walk over
/// thousands streams through memory without writing any back. What only loop ends,
/// callbacks, queries and removal need is kept apart, in Tweens::Extra.
struct alignas(64) TweenRecord {
    /// The start value (a quaternion as x, y, z, w), read when the delay is over.
    float a[4] = {0, 0, 0, 0};
    /// Before the start: the end value (LocalAxisAdd: the angles to add). After it: the
    /// change to the end, or for a turn its axis and angle. A plain float or vec3 value keeps
    /// 1 / duration in its last part, so that its frame multiplies rather than divides.
    float b[4] = {0, 0, 0, 0};
    /// The Transform, the value itself, or the index of a getter and a setter.
    union {
        void* at;
        std::size_t custom;
    } where{nullptr};
    /// Clock time the current loop began (in the delay: will begin). Paused: the time
    /// into the loop instead (negative: the delay left), as no clock runs for it.
    double begin = 0.0;
    Handle target;  ///< the object whose life bounds the tween
    float duration = 0.0f;
    TweenKind kind = TweenKind::Float;
    std::uint8_t ease = static_cast<std::uint8_t>(Ease::OutQuad);
    std::uint8_t state = 0;  ///< kTweenStarted, kTweenPaused, kTweenDead, kTweenBack
    std::uint8_t spare = 0;  ///< kept 0: the walk compares the four bytes from `kind` at once
};
inline constexpr std::uint8_t kTweenStarted = 1;
inline constexpr std::uint8_t kTweenPaused = 2;
inline constexpr std::uint8_t kTweenDead = 4;
inline constexpr std::uint8_t kTweenBack = 8;  ///< a yo-yo on its way back

}  // namespace detail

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

/// A tween's identity while it lives: its slot and that slot's generation, so an id (or a
/// handle) is never mistaken for a later tween that reuses the slot.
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
    TweenId id() const { return TweenId{generation_} << 32 | slot_; }
    explicit operator bool() const { return isActive(); }

  private:
    friend class Tweens;
    TweenHandle(Tweens& owner, std::uint32_t slot, std::uint32_t generation);

    Ref<Tweens> owner_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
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

    // ---- a plain value that the owner holds (a field of a component, a material's colour) ----
    /// Writes the value in place, the cheapest tween there is. The value must live as long as
    /// `owner`; once the owner is destroyed the tween ends silently and never touches it again.
    TweenHandle to(Object& owner, float& value, float end, float duration);
    TweenHandle to(Object& owner, glm::vec3& value, const glm::vec3& end, float duration);
    TweenHandle to(Object& owner, Color& value, const Color& end, float duration);
    /// Rotations, the shortest way.
    TweenHandle to(Object& owner, glm::quat& value, const glm::quat& end, float duration);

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
    using Kind = detail::TweenKind;
    using Tween = detail::TweenRecord;

    /// The cold half of a tween, at the same index as its record.
    struct Extra {
        std::function<void()> onComplete;
        Handle owner;                ///< the game object the target belongs to (the target if none)
        std::uint32_t slot = 0;      ///< the slot its handles find it through
        std::int32_t loops = 1;      ///< < 0: endless
        std::int32_t loopsDone = 0;  ///< endless: 0 or 1, which is all a yo-yo needs
        LoopType loopType = LoopType::Restart;
    };

    /// Maps a handle to its tween's place in the list, which moves as ended tweens are removed.
    struct Slot {
        std::uint32_t generation = 1;  ///< goes up when the tween ends, so old handles miss
        std::uint32_t index = 0;
    };

    template <class V>
    struct Access {
        Getter<V> get;
        Setter<V> set;
    };
    using Custom = std::variant<Access<float>, Access<glm::vec3>, Access<Color>, Access<glm::quat>>;

    TweenHandle add(Object& target, Kind kind, void* at, const float* end, int count,
                    float duration);
    TweenHandle addCustom(Object& owner, Kind kind, Custom access, const float* end, int count,
                          float duration);
    Tween* find(std::uint32_t slot, std::uint32_t generation);
    const Tween* find(std::uint32_t slot, std::uint32_t generation) const;
    /// The time the clock of the tween at `index` reads now: this frame's, once this frame
    /// has advanced it (or it was made in this frame); before that, the last frame's.
    double clockOf(std::size_t index) const;
    void pauseAt(std::size_t index);
    void playAt(std::size_t index);
    /// Advances the tween at `index` past a loop's end or its delay, or through a loop of no
    /// length; true when it just finished and its onComplete is due.
    bool advanceSlowly(std::size_t index, double now);
    /// Reads the start value and turns the end value into the change.
    void begin(Tween& tween);
    /// Writes the value at eased progress `k` of the current loop.
    void write(const Tween& tween, float k);
    /// The next loop starts where this one ended (incremental loops).
    static void rebase(Tween& tween);
    /// Counts a finished loop and readies the next one.
    void endLoop(std::size_t index);
    void retire(std::size_t index);
    /// Drops ended tweens, keeping the creation order, and frees their slots.
    void compact();
    bool matches(std::size_t index, Handle target) const;

    Runtime& runtime_;
    std::vector<Tween> tweens_;  // in creation order, so a later tween writes last
    std::vector<Extra> extras_;  // beside tweens_, index for index
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    /// Getters and setters, in blocks that never move: one may be running when a tween it
    /// starts adds another.
    static constexpr std::size_t kCustomBlock = 64;
    Custom& custom(std::size_t index) {
        return customBlocks_[index / kCustomBlock][index % kCustomBlock];
    }
    std::vector<std::unique_ptr<Custom[]>> customBlocks_;
    std::size_t customCount_ = 0;
    std::vector<std::size_t> freeCustoms_;
    /// Tweens made in frame `madeFrame_` sit at `firstMadeThisFrame_` and after: they wait for
    /// the next frame, as their clocks start at this frame's time.
    long long madeFrame_ = -1;
    std::size_t firstMadeThisFrame_ = 0;
    /// In frame `advancedFrame_` the tweens before `advancedUpTo_` have been advanced.
    long long advancedFrame_ = -1;
    std::size_t advancedUpTo_ = 0;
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
