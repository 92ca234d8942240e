#include "engine/tween/Tweens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/BitCast.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/detail/EaseCurve.h"

namespace eng {

namespace {

// Loop ends one tween may reach in one frame; see advanceSlowly.
constexpr int kMaxLoopsPerFrame = 64;

glm::vec3 vec3Of(const float* p) {
    return {p[0], p[1], p[2]};
}
glm::vec4 vec4Of(const float* p) {
    return {p[0], p[1], p[2], p[3]};
}
glm::quat quatOf(const float* p) {
    return {p[3], p[0], p[1], p[2]};  // glm's constructor takes w first
}
void put(float* p, float v) {
    p[0] = v;
}
void put(float* p, const glm::vec3& v) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}
void put(float* p, const glm::vec4& v) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
    p[3] = v.w;
}
void put(float* p, const glm::quat& q) {
    p[0] = q.x;
    p[1] = q.y;
    p[2] = q.z;
    p[3] = q.w;
}
glm::vec4 vec4Of(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Color colourOf(const glm::vec4& v) {
    return {v.r, v.g, v.b, v.a};
}

/// A straight-line tween's start: `b` held the end and now holds the change.
template <class V>
void beginLerp(float* a, float* b, const V& start) {
    constexpr int n = sizeof(V) / sizeof(float);
    put(a, start);
    for (int i = 0; i < n; ++i) b[i] -= a[i];
}

/// A turn's start: kept as an axis and an angle rather than a slerp, so that overshooting
/// curves swing past the end about the same axis and incremental loops turn on by the same
/// angle. `b` held the end rotation and now holds the axis and the angle.
void beginTurn(float* a, float* b, const glm::quat& from) {
    const glm::quat start = glm::normalize(from);
    glm::quat delta = glm::normalize(quatOf(b)) * glm::inverse(start);
    if (delta.w < 0.0f) delta = -delta;  // q and -q are one rotation: take the short one
    const float s = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    const float angle = 2.0f * std::atan2(s, delta.w);
    const glm::vec3 axis =
        s > 1e-7f ? glm::vec3(delta.x, delta.y, delta.z) / s : glm::vec3(0, 1, 0);
    put(a, start);
    put(b, axis);
    b[3] = angle;
}

glm::quat turnAt(const float* a, const float* b, float k) {
    return glm::angleAxis(b[3] * k, vec3Of(b)) * quatOf(a);
}

float lerp1(const float* a, const float* b, float k) {
    return a[0] + b[0] * k;
}
glm::vec3 lerp3(const float* a, const float* b, float k) {
    return vec3Of(a) + vec3Of(b) * k;
}
glm::vec4 lerp4(const float* a, const float* b, float k) {
    return vec4Of(a) + vec4Of(b) * k;
}

/// Axis tweens read the whole position and write back only their axis, so a tween on another
/// axis of the same target keeps what it wrote earlier in the frame.
void writeAxis(Transform& t, int axis, bool world, float v) {
    glm::vec3 p = world ? t.position() : t.localPosition();
    p[axis] = v;
    if (world) {
        t.setPosition(p);
    } else {
        t.setLocalPosition(p);
    }
}

using detail::kTweenBack;
using detail::kTweenDead;
using detail::kTweenPaused;
using detail::kTweenStarted;
using Kind = detail::TweenKind;
using Record = detail::TweenRecord;

static_assert(sizeof(Record) == 64, "a tween record is one cache line");

/// Writes every kind but those behind a getter and a setter; false for those. Inline in the
/// walk, so a frame of tweens is one loop with a switch in it rather than a call per tween.
[[gnu::always_inline]] inline bool writeDirect(const Record& t, float k) {
    const float* a = t.a;
    const float* b = t.b;
    auto* tr = static_cast<Transform*>(t.where.at);
    switch (t.kind) {
        case Kind::Vec3:
            *static_cast<glm::vec3*>(t.where.at) = lerp3(a, b, k);
            return true;
        case Kind::Float:
            *static_cast<float*>(t.where.at) = lerp1(a, b, k);
            return true;
        case Kind::Colour:
            *static_cast<Color*>(t.where.at) = colourOf(lerp4(a, b, k));
            return true;
        case Kind::Quat:
            *static_cast<glm::quat*>(t.where.at) = turnAt(a, b, k);
            return true;
        case Kind::Position:
            tr->setPosition(lerp3(a, b, k));
            return true;
        case Kind::LocalPosition:
            tr->setLocalPosition(lerp3(a, b, k));
            return true;
        case Kind::PositionX:
        case Kind::PositionY:
        case Kind::PositionZ:
            writeAxis(*tr, int(t.kind) - int(Kind::PositionX), true, lerp1(a, b, k));
            return true;
        case Kind::LocalPositionX:
        case Kind::LocalPositionY:
        case Kind::LocalPositionZ:
            writeAxis(*tr, int(t.kind) - int(Kind::LocalPositionX), false, lerp1(a, b, k));
            return true;
        case Kind::LocalScale:
            tr->setLocalScale(lerp3(a, b, k));
            return true;
        case Kind::Rotation:
            tr->setRotation(turnAt(a, b, k));
            return true;
        case Kind::LocalRotation:
            tr->setLocalRotation(turnAt(a, b, k));
            return true;
        case Kind::EulerAngles:
            tr->setEulerAngles(lerp3(a, b, k));
            return true;
        case Kind::LocalEulerAngles:
            tr->setLocalEulerAngles(lerp3(a, b, k));
            return true;
        case Kind::AddRotation:
            tr->setRotation(quatOf(a) * eulerToQuat(vec3Of(b) * k));
            return true;
        case Kind::AddLocalRotation:
            tr->setLocalRotation(quatOf(a) * eulerToQuat(vec3Of(b) * k));
            return true;
        case Kind::CustomFloat:
        case Kind::CustomVec3:
        case Kind::CustomColour:
        case Kind::CustomQuat:
            break;
    }
    return false;
}

bool sameHandle(Handle a, Handle b) {
    // One compare of the pair rather than two.
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

/// The kind, curve and state of a tween as one word, so a run tells in one compare whether
/// the next tween is like the first. The way a yo-yo goes is masked out: a run takes both.
std::uint32_t likeness(const Record& t) {
    static_assert(offsetof(Record, ease) == offsetof(Record, kind) + 1 &&
                  offsetof(Record, state) == offsetof(Record, kind) + 2 &&
                  offsetof(Record, spare) == offsetof(Record, kind) + 3);
    std::uint32_t word = 0;
    std::memcpy(&word, &t.kind, sizeof word);
    return word;
}
constexpr auto kLikenessMask =
    bitCast<std::uint32_t>(std::array<std::uint8_t, 4>{0xff, 0xff, std::uint8_t(~kTweenBack), 0});

/// Steps the run of tweens from `i` on that are like the first (mid-loop, of one kind, on the
/// curve `E`) and have live targets, and returns where the run ends. `known` is a target
/// found alive; it follows the run. With the curve and the kind fixed, a frame of many like
/// tweens is a loop of a few dozen instructions each. Kinds behind a getter and a setter call
/// out, and never come here.
template <Ease E, Kind K>
std::size_t stepRun(const Record* r, std::size_t i, std::size_t n, double now, Handle& known,
                    const detail::HandleTable& handles) {
    const std::uint32_t like = likeness(r[i]) & kLikenessMask;
    Handle alive = known;
    for (; i < n; ++i) {
        const Record& t = r[i];
        if ((likeness(t) & kLikenessMask) != like) break;
        if (!sameHandle(t.target, alive)) {
            if (!handles.get(t.target)) break;
            alive = t.target;
        }
        const double elapsed = now - t.begin;
        if (!(elapsed + kTimeEpsilon < t.duration)) break;
        // In 0..1: elapsed is never below 0 once started, and is below the duration here.
        // (The kept 1 / duration may round a hair past 1 at the very end.)
        const float f = K == Kind::Vec3 || K == Kind::Float
                            ? std::min(static_cast<float>(elapsed) * t.b[3], 1.0f)
                            : static_cast<float>(elapsed) / t.duration;
        // A yo-yo's way back is its way out played backwards, curve included.
        const float k = detail::easedWithin<E>(t.state & kTweenBack ? 1.0f - f : f);
        if constexpr (K == Kind::Vec3) {
            *static_cast<glm::vec3*>(t.where.at) = lerp3(t.a, t.b, k);
        } else if constexpr (K == Kind::Float) {
            *static_cast<float*>(t.where.at) = lerp1(t.a, t.b, k);
        } else {
            writeDirect(t, k);
        }
    }
    known = alive;
    return i;
}

using RunStepper = std::size_t (*)(const Record*, std::size_t, std::size_t, double, Handle&,
                                   const detail::HandleTable&);

/// Plain values get loops of their own; every other kind shares one with a switch in it.
constexpr Kind kRunKinds[] = {Kind::Vec3, Kind::Float, Kind::Position};

int runKindOf(Kind kind) {
    return kind == Kind::Vec3 ? 0 : kind == Kind::Float ? 1 : 2;
}

template <int E>
constexpr std::array<RunStepper, 3> runSteppersOfEase() {
    return {&stepRun<Ease(E), kRunKinds[0]>, &stepRun<Ease(E), kRunKinds[1]>,
            &stepRun<Ease(E), kRunKinds[2]>};
}

template <int... Es>
constexpr std::array<std::array<RunStepper, 3>, kEaseCount> runSteppers(
    std::integer_sequence<int, Es...>) {
    return {runSteppersOfEase<Es>()...};
}
constexpr auto kRunSteppers = runSteppers(std::make_integer_sequence<int, kEaseCount>{});

}  // namespace

// ---------------------------------------------------------------- TweenHandle

TweenHandle::TweenHandle(Tweens& owner, std::uint32_t slot, std::uint32_t generation)
    : owner_(owner), slot_(slot), generation_(generation) {}

TweenHandle TweenHandle::setDelay(float seconds) const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(slot_, generation_); t && !(t->state & kTweenStarted)) {
            const double delay = std::max(0.0f, seconds);
            // A paused tween keeps the time into its loop, and in its delay that is below 0.
            t->begin =
                (t->state & kTweenPaused) ? -delay : o->clockOf(o->slots_[slot_].index) + delay;
        }
    }
    return *this;
}

TweenHandle TweenHandle::setEase(Ease ease) const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(slot_, generation_)) t->ease = static_cast<std::uint8_t>(ease);
    }
    return *this;
}

TweenHandle TweenHandle::setLoops(int count, LoopType type) const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(slot_, generation_)) {
            Tweens::Extra& x = o->extras_[o->slots_[slot_].index];
            x.loops = count < 0 ? -1 : std::max(1, count);
            x.loopType = type;
            const bool back = type == LoopType::Yoyo && (x.loopsDone & 1);
            t->state =
                static_cast<std::uint8_t>(back ? t->state | kTweenBack : t->state & ~kTweenBack);
        }
    }
    return *this;
}

TweenHandle TweenHandle::onComplete(std::function<void()> callback) const {
    if (Tweens* o = owner_.get()) {
        if (o->find(slot_, generation_)) {
            o->extras_[o->slots_[slot_].index].onComplete = std::move(callback);
        }
    }
    return *this;
}

void TweenHandle::pause() const {
    if (Tweens* o = owner_.get()) {
        if (o->find(slot_, generation_)) o->pauseAt(o->slots_[slot_].index);
    }
}

void TweenHandle::play() const {
    if (Tweens* o = owner_.get()) {
        if (o->find(slot_, generation_)) o->playAt(o->slots_[slot_].index);
    }
}

void TweenHandle::kill() const {
    if (Tweens* o = owner_.get()) {
        if (o->find(slot_, generation_)) o->retire(o->slots_[slot_].index);
    }
}

bool TweenHandle::isActive() const {
    const Tweens* o = owner_.get();
    return o && o->find(slot_, generation_) != nullptr;
}

bool TweenHandle::isPlaying() const {
    const Tweens* o = owner_.get();
    const Tweens::Tween* t = o ? o->find(slot_, generation_) : nullptr;
    return t && !(t->state & kTweenPaused);
}

// ---------------------------------------------------------------- Tweens

Tweens::Tweens(Runtime& runtime) : runtime_(runtime) {}

// The runtime keeps a plain pointer to its modules and calls them until it is gone.
Tweens::~Tweens() {
    runtime_.removeModule(*this);
}

TweenHandle Tweens::move(Transform& target, const glm::vec3& end, float duration) {
    return add(target, Kind::Position, &target, &end.x, 3, duration);
}
TweenHandle Tweens::moveX(Transform& target, float end, float duration) {
    return add(target, Kind::PositionX, &target, &end, 1, duration);
}
TweenHandle Tweens::moveY(Transform& target, float end, float duration) {
    return add(target, Kind::PositionY, &target, &end, 1, duration);
}
TweenHandle Tweens::moveZ(Transform& target, float end, float duration) {
    return add(target, Kind::PositionZ, &target, &end, 1, duration);
}

TweenHandle Tweens::moveLocal(Transform& target, const glm::vec3& end, float duration) {
    return add(target, Kind::LocalPosition, &target, &end.x, 3, duration);
}
TweenHandle Tweens::moveLocalX(Transform& target, float end, float duration) {
    return add(target, Kind::LocalPositionX, &target, &end, 1, duration);
}
TweenHandle Tweens::moveLocalY(Transform& target, float end, float duration) {
    return add(target, Kind::LocalPositionY, &target, &end, 1, duration);
}
TweenHandle Tweens::moveLocalZ(Transform& target, float end, float duration) {
    return add(target, Kind::LocalPositionZ, &target, &end, 1, duration);
}

TweenHandle Tweens::rotate(Transform& target, const glm::quat& end, float duration) {
    float q[4];
    put(q, end);
    return add(target, Kind::Rotation, &target, q, 4, duration);
}

TweenHandle Tweens::rotateLocal(Transform& target, const glm::quat& end, float duration) {
    float q[4];
    put(q, end);
    return add(target, Kind::LocalRotation, &target, q, 4, duration);
}

TweenHandle Tweens::rotate(Transform& target, const glm::vec3& endEuler, float duration,
                           RotateMode mode) {
    switch (mode) {
        case RotateMode::Beyond360:
            return add(target, Kind::EulerAngles, &target, &endEuler.x, 3, duration);
        case RotateMode::LocalAxisAdd:
            return add(target, Kind::AddRotation, &target, &endEuler.x, 3, duration);
        case RotateMode::Fast:
            break;
    }
    return rotate(target, eulerToQuat(endEuler), duration);
}

TweenHandle Tweens::rotateLocal(Transform& target, const glm::vec3& endEuler, float duration,
                                RotateMode mode) {
    switch (mode) {
        case RotateMode::Beyond360:
            return add(target, Kind::LocalEulerAngles, &target, &endEuler.x, 3, duration);
        case RotateMode::LocalAxisAdd:
            return add(target, Kind::AddLocalRotation, &target, &endEuler.x, 3, duration);
        case RotateMode::Fast:
            break;
    }
    return rotateLocal(target, eulerToQuat(endEuler), duration);
}

TweenHandle Tweens::scale(Transform& target, const glm::vec3& end, float duration) {
    return add(target, Kind::LocalScale, &target, &end.x, 3, duration);
}

TweenHandle Tweens::scale(Transform& target, float uniformEnd, float duration) {
    return scale(target, glm::vec3(uniformEnd), duration);
}

TweenHandle Tweens::to(Object& owner, Getter<float> get, Setter<float> set, float end,
                       float duration) {
    return addCustom(owner, Kind::CustomFloat, Access<float>{std::move(get), std::move(set)}, &end,
                     1, duration);
}

TweenHandle Tweens::to(Object& owner, Getter<glm::vec3> get, Setter<glm::vec3> set,
                       const glm::vec3& end, float duration) {
    return addCustom(owner, Kind::CustomVec3, Access<glm::vec3>{std::move(get), std::move(set)},
                     &end.x, 3, duration);
}

TweenHandle Tweens::to(Object& owner, Getter<Color> get, Setter<Color> set, const Color& end,
                       float duration) {
    return addCustom(owner, Kind::CustomColour, Access<Color>{std::move(get), std::move(set)},
                     &end.r, 4, duration);
}

TweenHandle Tweens::to(Object& owner, Getter<glm::quat> get, Setter<glm::quat> set,
                       const glm::quat& end, float duration) {
    float q[4];
    put(q, end);
    return addCustom(owner, Kind::CustomQuat, Access<glm::quat>{std::move(get), std::move(set)}, q,
                     4, duration);
}

TweenHandle Tweens::to(Object& owner, float& value, float end, float duration) {
    return add(owner, Kind::Float, &value, &end, 1, duration);
}

TweenHandle Tweens::to(Object& owner, glm::vec3& value, const glm::vec3& end, float duration) {
    return add(owner, Kind::Vec3, &value, &end.x, 3, duration);
}

TweenHandle Tweens::to(Object& owner, Color& value, const Color& end, float duration) {
    return add(owner, Kind::Colour, &value, &end.r, 4, duration);
}

TweenHandle Tweens::to(Object& owner, glm::quat& value, const glm::quat& end, float duration) {
    float q[4];
    put(q, end);
    return add(owner, Kind::Quat, &value, q, 4, duration);
}

TweenHandle Tweens::addCustom(Object& owner, Kind kind, Custom access, const float* end, int count,
                              float duration) {
    std::size_t index = customCount_;
    if (freeCustoms_.empty()) {
        if (customCount_ % kCustomBlock == 0) {
            customBlocks_.push_back(std::make_unique<Custom[]>(kCustomBlock));
        }
        ++customCount_;
    } else {
        index = freeCustoms_.back();
        freeCustoms_.pop_back();
    }
    custom(index) = std::move(access);
    TweenHandle handle = add(owner, kind, nullptr, end, count, duration);
    tweens_.back().where.custom = index;
    return handle;
}

TweenHandle Tweens::add(Object& target, Kind kind, void* at, const float* end, int count,
                        float duration) {
    const long long frame = runtime_.time().frameCount;
    if (frame != madeFrame_) {
        madeFrame_ = frame;
        firstMadeThisFrame_ = tweens_.size();
    }
    std::uint32_t slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slots_[slot].index = static_cast<std::uint32_t>(tweens_.size());

    Tween& t = tweens_.emplace_back();
    std::copy(end, end + count, t.b);
    t.where.at = at;
    t.begin = runtime_.time().time;  // a tween's clock starts at its frame's time
    t.target = target.handle();
    t.duration = std::max(0.0f, duration);
    t.kind = kind;
    if ((kind == Kind::Float || kind == Kind::Vec3) && t.duration > 0.0f) {
        t.b[3] = 1.0f / t.duration;
    }

    Extra& x = extras_.emplace_back();
    const auto* component = dynamic_cast<const Component*>(&target);
    x.owner = component ? component->gameObject().handle() : target.handle();
    x.slot = slot;
    ++live_;
    return TweenHandle(*this, slot, slots_[slot].generation);
}

Tweens::Tween* Tweens::find(std::uint32_t slot, std::uint32_t generation) {
    return const_cast<Tween*>(std::as_const(*this).find(slot, generation));
}

const Tweens::Tween* Tweens::find(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= slots_.size() || slots_[slot].generation != generation) return nullptr;
    const Tween& t = tweens_[slots_[slot].index];
    return (t.state & kTweenDead) ? nullptr : &t;
}

double Tweens::clockOf(std::size_t index) const {
    const Time& time = runtime_.time();
    const bool advanced = (advancedFrame_ == time.frameCount && index < advancedUpTo_) ||
                          (madeFrame_ == time.frameCount && index >= firstMadeThisFrame_);
    return advanced ? time.time : time.time - time.deltaTime;
}

// Paused, `begin` holds the time into the loop, so the paused time is never made up.
void Tweens::pauseAt(std::size_t index) {
    Tween& t = tweens_[index];
    if (t.state & kTweenPaused) return;
    t.begin = clockOf(index) - t.begin;
    t.state |= kTweenPaused;
}

void Tweens::playAt(std::size_t index) {
    Tween& t = tweens_[index];
    if (!(t.state & kTweenPaused)) return;
    t.begin = clockOf(index) - t.begin;
    t.state = static_cast<std::uint8_t>(t.state & ~kTweenPaused);
}

void Tweens::retire(std::size_t index) {
    Tween& t = tweens_[index];
    if (t.state & kTweenDead) return;
    t.state |= kTweenDead;
    Extra& x = extras_[index];
    ++slots_[x.slot].generation;  // from now on every handle of it misses
    x.onComplete = nullptr;
    --live_;
    anyDead_ = true;
}

void Tweens::compact() {
    std::size_t kept = 0;
    std::size_t keptBeforeBoundary = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        const Tween& t = tweens_[i];
        if (t.state & kTweenDead) {
            freeSlots_.push_back(extras_[i].slot);
            if (t.kind >= Kind::CustomFloat) {
                // Released here rather than when killed: a setter may kill its own tween.
                custom(t.where.custom) = Custom{};
                freeCustoms_.push_back(t.where.custom);
            }
            continue;
        }
        if (kept != i) {
            tweens_[kept] = t;
            extras_[kept] = std::move(extras_[i]);
        }
        slots_[extras_[kept].slot].index = static_cast<std::uint32_t>(kept);
        if (i < firstMadeThisFrame_) ++keptBeforeBoundary;
        ++kept;
    }
    tweens_.resize(kept);
    extras_.resize(kept);
    firstMadeThisFrame_ = keptBeforeBoundary;
    anyDead_ = false;
}

bool Tweens::matches(std::size_t index, Handle target) const {
    return !(tweens_[index].state & kTweenDead) &&
           (tweens_[index].target == target || extras_[index].owner == target);
}

int Tweens::killAll(const Object& target) {
    int killed = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (matches(i, target.handle())) {
            retire(i);
            ++killed;
        }
    }
    return killed;
}

void Tweens::pauseAll(const Object& target) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (matches(i, target.handle())) pauseAt(i);
    }
}

void Tweens::playAll(const Object& target) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (matches(i, target.handle())) playAt(i);
    }
}

bool Tweens::isTweening(const Object& target) const {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (matches(i, target.handle())) return true;
    }
    return false;
}

void Tweens::begin(Tween& t) {
    float* a = t.a;
    float* b = t.b;
    auto* tr = static_cast<Transform*>(t.where.at);
    switch (t.kind) {
        case Kind::Position:
            return beginLerp(a, b, tr->position());
        case Kind::LocalPosition:
            return beginLerp(a, b, tr->localPosition());
        case Kind::PositionX:
        case Kind::PositionY:
        case Kind::PositionZ:
            return beginLerp(a, b, tr->position()[int(t.kind) - int(Kind::PositionX)]);
        case Kind::LocalPositionX:
        case Kind::LocalPositionY:
        case Kind::LocalPositionZ:
            return beginLerp(a, b, tr->localPosition()[int(t.kind) - int(Kind::LocalPositionX)]);
        case Kind::LocalScale:
            return beginLerp(a, b, tr->localScale());
        case Kind::Rotation:
            return beginTurn(a, b, tr->rotation());
        case Kind::LocalRotation:
            return beginTurn(a, b, tr->localRotation());
        case Kind::EulerAngles:
            return beginLerp(a, b, tr->eulerAngles());
        case Kind::LocalEulerAngles:
            return beginLerp(a, b, tr->localEulerAngles());
        case Kind::AddRotation:
            return put(a, glm::normalize(tr->rotation()));
        case Kind::AddLocalRotation:
            return put(a, glm::normalize(tr->localRotation()));
        case Kind::Float:
            return beginLerp(a, b, *static_cast<float*>(t.where.at));
        case Kind::Vec3:
            return beginLerp(a, b, *static_cast<glm::vec3*>(t.where.at));
        case Kind::Colour:
            return beginLerp(a, b, vec4Of(*static_cast<Color*>(t.where.at)));
        case Kind::Quat:
            return beginTurn(a, b, *static_cast<glm::quat*>(t.where.at));
        case Kind::CustomFloat:
            return beginLerp(a, b, std::get<Access<float>>(custom(t.where.custom)).get());
        case Kind::CustomVec3:
            return beginLerp(a, b, std::get<Access<glm::vec3>>(custom(t.where.custom)).get());
        case Kind::CustomColour:
            return beginLerp(a, b, vec4Of(std::get<Access<Color>>(custom(t.where.custom)).get()));
        case Kind::CustomQuat:
            return beginTurn(a, b, std::get<Access<glm::quat>>(custom(t.where.custom)).get());
    }
}

void Tweens::write(const Tween& t, float k) {
    if (t.kind < Kind::CustomFloat) {
        writeDirect(t, k);
        return;
    }
    const float* a = t.a;
    const float* b = t.b;
    Custom& access = custom(t.where.custom);
    switch (t.kind) {
        case Kind::CustomFloat:
            return std::get<Access<float>>(access).set(lerp1(a, b, k));
        case Kind::CustomVec3:
            return std::get<Access<glm::vec3>>(access).set(lerp3(a, b, k));
        case Kind::CustomColour:
            return std::get<Access<Color>>(access).set(colourOf(lerp4(a, b, k)));
        case Kind::CustomQuat:
            return std::get<Access<glm::quat>>(access).set(turnAt(a, b, k));
        default:
            return;
    }
}

void Tweens::rebase(Tween& t) {
    switch (t.kind) {
        case Kind::Rotation:
        case Kind::LocalRotation:
        case Kind::Quat:
        case Kind::CustomQuat:
            return put(t.a, glm::normalize(turnAt(t.a, t.b, 1.0f)));
        case Kind::AddRotation:
        case Kind::AddLocalRotation:
            return put(t.a, glm::normalize(quatOf(t.a) * eulerToQuat(vec3Of(t.b))));
        case Kind::EulerAngles:
        case Kind::LocalEulerAngles:
            // Wrapped so that an endless spin never grows the angles until floats lose
            // precision.
            for (int i = 0; i < 3; ++i) t.a[i] = std::fmod(t.a[i] + t.b[i], 360.0f);
            return;
        default: {
            // Every straight-line kind. The parts a kind does not use stay 0, but for the
            // 1 / duration that plain floats and vec3s keep last.
            const int parts = t.kind == Kind::Float || t.kind == Kind::Vec3 ? 3 : 4;
            for (int i = 0; i < parts; ++i) t.a[i] += t.b[i];
            return;
        }
    }
}

void Tweens::endLoop(std::size_t index) {
    Extra& x = extras_[index];
    Tween& t = tweens_[index];
    x.loopsDone = x.loops < 0 ? (x.loopsDone + 1) % 2 : x.loopsDone + 1;
    const bool back = x.loopType == LoopType::Yoyo && (x.loopsDone & 1);
    t.state = static_cast<std::uint8_t>(back ? t.state | kTweenBack : t.state & ~kTweenBack);
    if (x.loopType == LoopType::Incremental) rebase(t);
}

// By index rather than by reference: a custom getter or setter may start tweens and so move
// the lists in memory, so the record is fetched again after each call out.
bool Tweens::advanceSlowly(std::size_t i, double now) {
    Tween* t = &tweens_[i];
    if (!(t->state & kTweenStarted)) {
        if (now - t->begin < -kTimeEpsilon) return false;  // still in its delay
        // The part of the frame after the delay ended counts towards the tween.
        t->begin = std::min(t->begin, now);
        t->state |= kTweenStarted;
        begin(*t);
        t = &tweens_[i];
    }
    for (int loopsEnded = 0;; ++loopsEnded) {
        const double elapsed = now - t->begin;
        const double duration = t->duration;
        // Shorter than the deadline slack, a loop would end as soon as it began: counted as
        // no length, or a duration too small to move the clock would loop here for ever.
        const bool zeroLength = duration <= kTimeEpsilon;
        // A yo-yo's way back is its way out played backwards, curve included.
        const bool back = t->state & kTweenBack;
        if (!zeroLength && elapsed + kTimeEpsilon < duration) {
            const double f = elapsed / duration;
            write(*t, detail::eased(Ease(t->ease), static_cast<float>(back ? 1.0 - f : f)));
            return false;
        }
        const bool last = extras_[i].loops >= 0 && extras_[i].loopsDone + 1 >= extras_[i].loops;
        if (last || zeroLength) {
            write(*t, back ? 0.0f : 1.0f);
            if (last) return true;
            // An endless loop of no length would never leave this walk: one loop a frame.
            endLoop(i);
            tweens_[i].begin = now;
            return false;
        }
        if (loopsEnded + 1 >= kMaxLoopsPerFrame) {
            // The rest of the frame's time is dropped: a thousand tiny loops in one frame
            // would show no more than a few dozen, and cost the frame.
            endLoop(i);
            tweens_[i].begin = now;
            return false;
        }
        // The next loop starts at the end of this one, or now if that is a hair ahead.
        t->begin = std::min(t->begin + duration, now);
        endLoop(i);
    }
}

void Tweens::afterRoutines() {
    const Time& time = runtime_.time();
    const double now = time.time;
    const long long frame = time.frameCount;
    const auto& handles = detail::HandleTable::instance();
    // Tweens made in this frame, before the walk or by a callback during it, are left for the
    // next frame: their clocks start at this frame's time.
    const std::size_t n = madeFrame_ == frame ? firstMadeThisFrame_ : tweens_.size();
    advancedFrame_ = frame;
    // Tweens on one target usually sit together; its life is looked up once for the run.
    Handle known{};
    bool knownAlive = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Tween& t = tweens_[i];  // fetched again each turn: a callback may move the list
        const std::uint8_t state = t.state;
        if (state & (kTweenDead | kTweenPaused)) continue;
        if (t.target != known) {
            known = t.target;
            knownAlive = handles.get(known) != nullptr;
        }
        if (!knownAlive) {
            retire(i);
            continue;
        }
        // Mid-loop, the common case: this tween and the like ones after it go through a loop
        // made for their curve. Delays, loop ends and getters and setters go the long way.
        if ((state & kTweenStarted) && t.kind < Kind::CustomFloat) {
            const std::size_t end =
                kRunSteppers[t.ease][runKindOf(t.kind)](tweens_.data(), i, n, now, known, handles);
            if (end > i) {
                i = end - 1;
                continue;
            }
        }
        // What a setter or callback does to other tweens sees this one as advanced.
        advancedUpTo_ = i + 1;
        if (state & kTweenStarted) {
            const double elapsed = now - t.begin;
            if (elapsed + kTimeEpsilon < t.duration) {
                const double f = elapsed / t.duration;
                write(t, detail::eased(Ease(t.ease),
                                       static_cast<float>(state & kTweenBack ? 1.0 - f : f)));
                continue;
            }
        }
        if (!advanceSlowly(i, now)) continue;
        // Moved out first: the callback may add tweens and so move the lists in memory.
        std::function<void()> done = std::move(extras_[i].onComplete);
        retire(i);
        if (!done) continue;
        known = {};  // the callback may destroy objects
        try {
            done();
        } catch (const std::exception& e) {
            runtime_.log().error(std::string("tween onComplete threw: ") + e.what());
        } catch (...) {
            runtime_.log().error("tween onComplete threw");
        }
    }
    advancedUpTo_ = static_cast<std::size_t>(-1);
    if (anyDead_) compact();
}

Tweens& tweens(Runtime& runtime) {
    if (Tweens* found = runtime.findModule<Tweens>()) return *found;
    std::fprintf(stderr, "eng::tweens: no Tweens module was added to this runtime\n");
    std::abort();
}

void registerTweens(TypeRegistry& /*types*/) {}

}  // namespace eng
