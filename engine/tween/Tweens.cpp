#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/detail/TweenTrack.h"

namespace eng {

namespace {

using TrackPtr = std::unique_ptr<detail::TweenTrack>;

template <class V, class Get, class Set>
TrackPtr lerp(Get get, Set set, const V& end) {
    return std::make_unique<detail::LerpTrack<V, Get, Set>>(std::move(get), std::move(set), end);
}

template <class Get, class Set>
TrackPtr turn(Get get, Set set, const glm::quat& end) {
    return std::make_unique<detail::TurnTrack<Get, Set>>(std::move(get), std::move(set), end);
}

TrackPtr axisTrack(Transform* t, int axis, bool world, float end) {
    auto get = [t, axis, world] { return (world ? t->position() : t->localPosition())[axis]; };
    // Writes back the whole vector read just now, so a tween on another axis of the same
    // target keeps what it wrote earlier in the frame.
    auto set = [t, axis, world](float v) {
        glm::vec3 p = world ? t->position() : t->localPosition();
        p[axis] = v;
        if (world) {
            t->setPosition(p);
        } else {
            t->setLocalPosition(p);
        }
    };
    return lerp(get, set, end);
}

TrackPtr eulerTrack(Transform* t, bool world, const glm::vec3& end, RotateMode mode) {
    auto getQ = [t, world] { return world ? t->rotation() : t->localRotation(); };
    auto setQ = [t, world](const glm::quat& q) {
        if (world) {
            t->setRotation(q);
        } else {
            t->setLocalRotation(q);
        }
    };
    switch (mode) {
        case RotateMode::Beyond360: {
            auto get = [t, world] { return world ? t->eulerAngles() : t->localEulerAngles(); };
            auto set = [t, world](const glm::vec3& e) {
                if (world) {
                    t->setEulerAngles(e);
                } else {
                    t->setLocalEulerAngles(e);
                }
            };
            return std::make_unique<detail::EulerTrack<decltype(get), decltype(set)>>(get, set,
                                                                                      end);
        }
        case RotateMode::LocalAxisAdd:
            return std::make_unique<detail::LocalAddTrack<decltype(getQ), decltype(setQ)>>(
                getQ, setQ, end);
        case RotateMode::Fast:
            break;
    }
    return turn(getQ, setQ, eulerToQuat(end));
}

}  // namespace

// ---------------------------------------------------------------- TweenHandle

TweenHandle::TweenHandle(Tweens& owner, TweenId id) : owner_(owner), id_(id) {}

TweenHandle TweenHandle::setDelay(float seconds) const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(id_); t && !t->started) t->delay = std::max(0.0f, seconds);
    }
    return *this;
}

TweenHandle TweenHandle::setEase(Ease ease) const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(id_)) t->ease = ease;
    }
    return *this;
}

TweenHandle TweenHandle::setLoops(int count, LoopType type) const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(id_)) {
            t->loops = count < 0 ? -1 : std::max(1, count);
            t->loopType = type;
        }
    }
    return *this;
}

TweenHandle TweenHandle::onComplete(std::function<void()> callback) const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(id_)) t->onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::pause() const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(id_)) t->paused = true;
    }
}

void TweenHandle::play() const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(id_)) t->paused = false;
    }
}

void TweenHandle::kill() const {
    if (Tweens* o = owner_.get()) {
        if (auto* t = o->find(id_)) o->retire(*t);
    }
}

bool TweenHandle::isActive() const {
    const Tweens* o = owner_.get();
    return o && o->find(id_) != nullptr;
}

bool TweenHandle::isPlaying() const {
    const Tweens* o = owner_.get();
    const Tweens::Tween* t = o ? o->find(id_) : nullptr;
    return t && !t->paused;
}

// ---------------------------------------------------------------- Tweens

Tweens::Tweens(Runtime& runtime) : runtime_(runtime) {}

// The runtime keeps a plain pointer to its modules and calls them until it is gone.
Tweens::~Tweens() {
    runtime_.removeModule(*this);
}

TweenHandle Tweens::move(Transform& target, const glm::vec3& end, float duration) {
    Transform* t = &target;
    return add(
        target,
        lerp([t] { return t->position(); }, [t](const glm::vec3& p) { t->setPosition(p); }, end),
        duration);
}

TweenHandle Tweens::moveX(Transform& target, float end, float duration) {
    return add(target, axisTrack(&target, 0, true, end), duration);
}
TweenHandle Tweens::moveY(Transform& target, float end, float duration) {
    return add(target, axisTrack(&target, 1, true, end), duration);
}
TweenHandle Tweens::moveZ(Transform& target, float end, float duration) {
    return add(target, axisTrack(&target, 2, true, end), duration);
}

TweenHandle Tweens::moveLocal(Transform& target, const glm::vec3& end, float duration) {
    Transform* t = &target;
    return add(target,
               lerp([t] { return t->localPosition(); },
                    [t](const glm::vec3& p) { t->setLocalPosition(p); }, end),
               duration);
}

TweenHandle Tweens::moveLocalX(Transform& target, float end, float duration) {
    return add(target, axisTrack(&target, 0, false, end), duration);
}
TweenHandle Tweens::moveLocalY(Transform& target, float end, float duration) {
    return add(target, axisTrack(&target, 1, false, end), duration);
}
TweenHandle Tweens::moveLocalZ(Transform& target, float end, float duration) {
    return add(target, axisTrack(&target, 2, false, end), duration);
}

TweenHandle Tweens::rotate(Transform& target, const glm::quat& end, float duration) {
    Transform* t = &target;
    return add(
        target,
        turn([t] { return t->rotation(); }, [t](const glm::quat& q) { t->setRotation(q); }, end),
        duration);
}

TweenHandle Tweens::rotate(Transform& target, const glm::vec3& endEuler, float duration,
                           RotateMode mode) {
    return add(target, eulerTrack(&target, true, endEuler, mode), duration);
}

TweenHandle Tweens::rotateLocal(Transform& target, const glm::quat& end, float duration) {
    Transform* t = &target;
    return add(target,
               turn([t] { return t->localRotation(); },
                    [t](const glm::quat& q) { t->setLocalRotation(q); }, end),
               duration);
}

TweenHandle Tweens::rotateLocal(Transform& target, const glm::vec3& endEuler, float duration,
                                RotateMode mode) {
    return add(target, eulerTrack(&target, false, endEuler, mode), duration);
}

TweenHandle Tweens::scale(Transform& target, const glm::vec3& end, float duration) {
    Transform* t = &target;
    return add(target,
               lerp([t] { return t->localScale(); },
                    [t](const glm::vec3& s) { t->setLocalScale(s); }, end),
               duration);
}

TweenHandle Tweens::scale(Transform& target, float uniformEnd, float duration) {
    return scale(target, glm::vec3(uniformEnd), duration);
}

TweenHandle Tweens::to(Object& owner, Getter<float> get, Setter<float> set, float end,
                       float duration) {
    return add(owner, lerp(std::move(get), std::move(set), end), duration);
}

TweenHandle Tweens::to(Object& owner, Getter<glm::vec3> get, Setter<glm::vec3> set,
                       const glm::vec3& end, float duration) {
    return add(owner, lerp(std::move(get), std::move(set), end), duration);
}

TweenHandle Tweens::to(Object& owner, Getter<Color> get, Setter<Color> set, const Color& end,
                       float duration) {
    // Blended as a vec4 so colours share the straight-line track.
    auto get4 = [get = std::move(get)] {
        const Color c = get();
        return glm::vec4(c.r, c.g, c.b, c.a);
    };
    auto set4 = [set = std::move(set)](const glm::vec4& v) { set(Color{v.r, v.g, v.b, v.a}); };
    return add(owner, lerp(std::move(get4), std::move(set4), glm::vec4(end.r, end.g, end.b, end.a)),
               duration);
}

TweenHandle Tweens::to(Object& owner, Getter<glm::quat> get, Setter<glm::quat> set,
                       const glm::quat& end, float duration) {
    return add(owner, turn(std::move(get), std::move(set), end), duration);
}

TweenHandle Tweens::add(Object& target, TrackPtr track, float duration) {
    Tween t;
    t.id = nextId_++;
    t.target = target.handle();
    const auto* component = dynamic_cast<const Component*>(&target);
    t.owner = component ? component->gameObject().handle() : target.handle();
    t.track = std::move(track);
    t.duration = std::max(0.0f, duration);
    t.madeInFrame = runtime_.time().frameCount;
    tweens_.push_back(std::move(t));
    ++live_;
    return TweenHandle(*this, tweens_.back().id);
}

Tweens::Tween* Tweens::find(TweenId id) {
    return const_cast<Tween*>(std::as_const(*this).find(id));
}

const Tweens::Tween* Tweens::find(TweenId id) const {
    // Ids ascend with creation and removal keeps the order, so the list stays sorted by id.
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const Tween& t, TweenId wanted) { return t.id < wanted; });
    if (it == tweens_.end() || it->id != id || it->dead) return nullptr;
    return &*it;
}

void Tweens::retire(Tween& tween) {
    if (tween.dead) return;
    tween.dead = true;
    tween.onComplete = nullptr;
    --live_;
    anyDead_ = true;
}

bool Tweens::matches(const Tween& tween, Handle target) {
    return !tween.dead && (tween.target == target || tween.owner == target);
}

int Tweens::killAll(const Object& target) {
    int killed = 0;
    for (Tween& t : tweens_) {
        if (matches(t, target.handle())) {
            retire(t);
            ++killed;
        }
    }
    return killed;
}

void Tweens::pauseAll(const Object& target) {
    for (Tween& t : tweens_) {
        if (matches(t, target.handle())) t.paused = true;
    }
}

void Tweens::playAll(const Object& target) {
    for (Tween& t : tweens_) {
        if (matches(t, target.handle())) t.paused = false;
    }
}

bool Tweens::isTweening(const Object& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return matches(t, target.handle()); });
}

void Tweens::writeAt(Tween& tween, double fraction) const {
    // A yo-yo's way back is its way out played backwards, curve included.
    const bool back = tween.loopType == LoopType::Yoyo && tween.loopsDone % 2 == 1;
    const auto f = static_cast<float>(back ? 1.0 - fraction : fraction);
    tween.track->write(evaluate(tween.ease, f));
}

void Tweens::endLoop(Tween& tween) {
    tween.loopsDone = tween.loops < 0 ? (tween.loopsDone + 1) % 2 : tween.loopsDone + 1;
    if (tween.loopType == LoopType::Incremental) tween.track->rebase();
}

bool Tweens::advance(Tween& tween, double dt) {
    if (!tween.started) {
        tween.delay -= dt;
        if (tween.delay > kTimeEpsilon) return false;
        dt = std::max(0.0, -tween.delay);  // the part of the frame after the delay ended
        tween.delay = 0.0;
        tween.started = true;
        tween.track->begin();
    }
    tween.elapsed += dt;
    for (;;) {
        const bool zeroLength = tween.duration <= 0.0;
        if (!zeroLength && tween.elapsed + kTimeEpsilon < tween.duration) {
            writeAt(tween, tween.elapsed / tween.duration);
            return false;
        }
        const bool last = tween.loops >= 0 && tween.loopsDone + 1 >= tween.loops;
        if (last || zeroLength) {
            writeAt(tween, 1.0);
            if (last) return true;
            // An endless loop of no length would never leave this walk: one loop a frame.
            endLoop(tween);
            tween.elapsed = 0.0;
            return false;
        }
        tween.elapsed = std::max(0.0, tween.elapsed - tween.duration);
        endLoop(tween);
    }
}

void Tweens::afterRoutines() {
    const double dt = runtime_.time().deltaTime;
    const long long frame = runtime_.time().frameCount;
    const auto& handles = detail::HandleTable::instance();
    // Tweens made during the walk (by a callback) are left for the next frame, like every
    // tween made during a frame: its clock starts at that frame's time.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& tween = tweens_[i];  // fetched again each turn: a callback may grow the list
        if (tween.dead || tween.paused || tween.madeInFrame >= frame) continue;
        if (!handles.get(tween.target)) {
            retire(tween);
            continue;
        }
        if (!advance(tween, dt)) continue;
        // Moved out first: the callback may add tweens and so move this one in memory.
        std::function<void()> done = std::move(tween.onComplete);
        retire(tween);
        if (!done) continue;
        try {
            done();
        } catch (const std::exception& e) {
            runtime_.log().error(std::string("tween onComplete threw: ") + e.what());
        } catch (...) {
            runtime_.log().error("tween onComplete threw");
        }
    }
    if (anyDead_) {
        std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
        anyDead_ = false;
    }
}

Tweens& tweens(Runtime& runtime) {
    if (Tweens* found = runtime.findModule<Tweens>()) return *found;
    std::fprintf(stderr, "eng::tweens: no Tweens module was added to this runtime\n");
    std::abort();
}

void registerTweens(TypeRegistry& /*types*/) {}

}  // namespace eng
