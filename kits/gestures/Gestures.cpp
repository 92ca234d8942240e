#include "kits/gestures/Gestures.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/EnabledList.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"
#include "kits/gestures/FingerDown.h"
#include "kits/gestures/FingerUp.h"
#include "kits/gestures/LocalPositionConstraint.h"

namespace kits::gestures {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

/// The collider's shape as a box in the object's local space. A mesh collider without a mesh
/// of its own has the drawn mesh's bounds, as the physics world would build it from that mesh.
void localBox(const eng::Collider& c, glm::vec3& lo, glm::vec3& hi) {
    const eng::ShapeDesc d = c.shapeDesc();
    lo = d.center - d.size * 0.5f;
    hi = d.center + d.size * 0.5f;
    switch (d.kind) {
        case eng::ShapeDesc::Kind::Box:
            break;
        case eng::ShapeDesc::Kind::Sphere:
            lo = d.center - glm::vec3(d.radius);
            hi = d.center + glm::vec3(d.radius);
            break;
        case eng::ShapeDesc::Kind::Capsule: {
            glm::vec3 half(d.radius);
            half[std::clamp(d.direction, 0, 2)] = std::max(d.radius, d.height * 0.5f);
            lo = d.center - half;
            hi = d.center + half;
            break;
        }
        case eng::ShapeDesc::Kind::Mesh: {
            const auto& mesh = static_cast<const eng::MeshCollider&>(c);
            if (mesh.hasMesh()) {
                lo = hi = mesh.vertices().front();
                for (const glm::vec3& v : mesh.vertices()) {
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                }
            } else if (const auto* filter = c.gameObject().getComponent<eng::MeshFilter>();
                       filter && filter->sharedMesh && filter->sharedMesh->vertexCount() > 0) {
                lo = filter->sharedMesh->bounds().min();
                hi = filter->sharedMesh->bounds().max();
            }
            break;
        }
    }
}

/// Distance along the ray to where it enters the collider's local box (0 from inside), or
/// nothing when it misses. The slab test runs in local space, so a turned or scaled object is
/// met exactly; the parameter is the same in both spaces, so it is a world distance.
std::optional<float> entryDistance(const eng::Collider& c, const eng::Ray& ray) {
    glm::vec3 lo, hi;
    localBox(c, lo, hi);
    const glm::mat4& inv = c.transform().worldToLocalMatrix();
    const glm::vec3 o(inv * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 d(inv * glm::vec4(ray.direction, 0.0f));
    float near = 0.0f;
    float far = kInf;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(o[i]) || !std::isfinite(d[i])) return std::nullopt;  // a zero scale
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return std::nullopt;
    }
    return near;
}

/// The nearest entry into any of the object's colliders, enabled or not: activities switch a
/// tool's collider off before they switch its gestures on, and the finger must still find it.
std::optional<float> objectEntry(const eng::GameObject& o, const eng::Ray& ray) {
    std::optional<float> best;
    for (const eng::Collider* c : o.getComponents<eng::Collider>()) {
        if (auto t = entryDistance(*c, ray); t && (!best || *t < *best)) best = t;
    }
    return best;
}

}  // namespace

// ---- GestureTarget and FingerMover ---------------------------------------------------------

void GestureTarget::onEnable() {
    eng::EnabledList<GestureTarget>::of(runtime()).add(*this);
}

void GestureTarget::onDisable() {
    eng::EnabledList<GestureTarget>::of(runtime()).remove(*this);
}

void FingerMover::reflect(eng::Reflect<FingerMover>& r) {
    r.field("requireGrab", &FingerMover::requireGrab)
        .readOnly("finger", &FingerMover::finger)
        .readOnly("dragging", &FingerMover::dragging);
}

void FingerMover::onEnable() {
    GestureTarget::onEnable();
    eng::EnabledList<FingerMover>::of(runtime()).add(*this);
}

void FingerMover::onDisable() {
    // A drag switched off lets go at once, so switching it on again starts a fresh grab.
    if (dragging()) {
        if (Gestures* g = Gestures::find(runtime())) {
            g->release(*this, "disabled");
        } else {
            finger_ = -1;
        }
    }
    eng::EnabledList<FingerMover>::of(runtime()).remove(*this);
    GestureTarget::onDisable();
}

void FingerMover::constrain() {
    for (LocalPositionConstraint* c : gameObject().getComponents<LocalPositionConstraint>()) {
        if (c->enabled()) c->apply();
    }
}

// ---- Gestures ------------------------------------------------------------------------------

const Finger* Gestures::finger(int id) const {
    for (const Finger& f : fingers_) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

Finger* Gestures::findFinger(int id) {
    for (Finger& f : fingers_) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

eng::GameObject* Gestures::landingAt(glm::vec2 px, glm::vec3* point) const {
    const eng::Camera* camera = eng::Camera::main(runtime_);
    if (!camera) return nullptr;
    const eng::Ray ray = camera->screenPointToRay(px);
    // Tree order first, so of two objects met at the same distance the earlier one wins.
    std::vector<GestureTarget*> targets = eng::EnabledList<GestureTarget>::of(runtime_).items();
    eng::sortInTreeOrder(targets);
    eng::GameObject* best = nullptr;
    float bestT = kInf;
    for (GestureTarget* t : targets) {
        eng::GameObject& o = t->gameObject();
        if (&o == best) continue;
        if (auto d = objectEntry(o, ray); d && *d < bestT) {
            best = &o;
            bestT = *d;
        }
    }
    if (!best) return nullptr;
    // Something solid in front hides it: a finger on the slime does not grab a tool behind.
    // The object's own colliders, and those of its children, are part of it.
    if (const auto* physics = runtime_.findModule<eng::Physics>()) {
        for (const eng::RaycastHit& hit : physics->raycastAll(ray, bestT)) {
            if (hit.collider->transform().isChildOf(best->transform())) break;
            if (hit.distance < bestT - 1e-4f) return nullptr;
        }
    }
    if (point) *point = ray.at(bestT);
    return best;
}

void Gestures::uiEvents() {
    // Fingers that ended last frame were kept so scripts could still read them; now they go.
    std::erase_if(fingers_, [](const Finger& f) { return f.ending(); });
    const eng::UI* ui = runtime_.findModule<eng::UI>();
    const long long frame = runtime_.time().frameCount;
    std::vector<Finger> stale;
    std::vector<int> began;
    for (const eng::Touch& t : runtime_.input().touches()) {
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.id == t.fingerId; });
        if (t.phase == eng::TouchPhase::Began && it != fingers_.end()) {
            // A new touch of a finger that never ended: the old one is over.
            it->phase = eng::TouchPhase::Canceled;
            stale.push_back(*it);
            fingers_.erase(it);
            it = fingers_.end();
        }
        if (it == fingers_.end()) {
            // A finger not seen before. One already down (a scene that loaded under it) landed
            // on nothing, but may still drive drags that need no grab.
            Finger f;
            f.id = t.fingerId;
            f.position = t.position;
            f.previous =
                t.phase == eng::TouchPhase::Began ? t.position : t.position - t.deltaPosition;
            f.onUi = ui && ui->tookTouch(t.fingerId);
            if (t.phase == eng::TouchPhase::Began) began.push_back(t.fingerId);
            it = fingers_.insert(fingers_.end(), f);
        } else {
            it->previous = it->position;
            it->position = t.position;
        }
        it->phase = t.phase;
        it->seenFrame = frame;
    }
    // A finger the input no longer reports was taken by the system.
    for (Finger& f : fingers_) {
        if (f.seenFrame != frame) {
            f.phase = eng::TouchPhase::Canceled;
            f.previous = f.position;
        }
    }

    for (const Finger& f : stale) end(f);
    for (int id : began) {
        if (Finger* f = findFinger(id)) begin(*f);
    }
    moveDrags();
    // A copy: finger-up bindings may do anything, but they cannot change this list.
    const std::vector<Finger> ending = fingers_;
    for (const Finger& f : ending) {
        if (f.ending()) end(f);
    }
}

void Gestures::begin(Finger& f) {
    if (f.onUi) return;
    glm::vec3 point{0.0f};
    eng::GameObject* object = landingAt(f.position, &point);
    if (!object) return;
    f.landed = eng::Ref<eng::GameObject>(object);
    f.landPoint = point;
    f.landFrame = runtime_.time().frameCount;
    trace("fingerDown", f, object);
    // Collected first: a binding may switch, add or destroy components of the object.
    std::vector<eng::Ref<FingerDown>> downs;
    for (FingerDown* d : object->getComponents<FingerDown>()) downs.emplace_back(d);
    for (const auto& ref : downs) {
        if (FingerDown* d = ref.get(); d && d->isActiveAndEnabled()) d->fire();
    }
}

void Gestures::moveDrags() {
    std::vector<eng::Ref<FingerMover>> movers;
    for (FingerMover* m : eng::EnabledList<FingerMover>::of(runtime_).items()) {
        movers.emplace_back(m);
    }
    const long long frame = runtime_.time().frameCount;
    for (const auto& ref : movers) {
        FingerMover* m = ref.get();
        if (!m || !m->isActiveAndEnabled()) continue;
        if (m->dragging()) {
            if (const Finger* f = finger(m->finger_)) {
                m->follow(*f);
            } else {
                release(*m, "lost");
            }
            continue;
        }
        eng::GameObject& self = m->gameObject();
        for (const Finger& f : fingers_) {
            if (f.onUi || f.ending()) continue;
            const bool landedHere = f.landed.get() == &self;
            if (m->requireGrab && !landedHere) continue;
            if (!m->grab(f, landedHere && f.landFrame == frame)) break;
            m->finger_ = f.id;
            trace("dragStart", f, &self, {{"component", m->type().name}});
            m->follow(f);
            break;
        }
    }
}

void Gestures::end(const Finger& f) {
    for (FingerMover* m :
         std::vector<FingerMover*>(eng::EnabledList<FingerMover>::of(runtime_).items())) {
        if (m->finger_ == f.id)
            release(*m, f.phase == eng::TouchPhase::Canceled ? "cancelled" : "ended");
    }
    if (f.landFrame == 0) return;  // it landed on nothing: no finger down, no finger up
    eng::GameObject* object = f.landed.get();
    // One finger up for each finger down, also when the object has gone since (null).
    trace("fingerUp", f, object, {{"cancelled", f.phase == eng::TouchPhase::Canceled}});
    if (!object) return;
    std::vector<eng::Ref<FingerUp>> ups;
    for (FingerUp* u : object->getComponents<FingerUp>()) ups.emplace_back(u);
    for (const auto& ref : ups) {
        if (FingerUp* u = ref.get(); u && u->isActiveAndEnabled()) u->fire();
    }
}

void Gestures::release(FingerMover& mover, const char* why) {
    if (!mover.dragging()) return;
    Finger f;
    if (const Finger* held = finger(mover.finger_)) f = *held;
    f.id = mover.finger_;
    mover.finger_ = -1;
    trace("dragEnd", f, &mover.gameObject(), {{"component", mover.type().name}, {"reason", why}});
}

void Gestures::trace(const char* op, const Finger& f, const eng::GameObject* object,
                     std::initializer_list<std::pair<const char*, nlohmann::json>> extra) const {
    if (!runtime_.trace().hasListeners()) return;
    nlohmann::json e{{"op", op},
                     {"finger", f.id},
                     {"object", object ? nlohmann::json(object->path()) : nlohmann::json()},
                     {"at", {f.position.x, f.position.y}}};
    for (const auto& [key, value] : extra) e[key] = value;
    runtime_.trace().emit("gestures", std::move(e));
}

}  // namespace kits::gestures
