// Wheels: the raycast vehicle of a body's wheel colliders, driven from their settings.
#include <algorithm>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

namespace {

// Wheel rays must skip the chassis they start inside of, and triggers.
struct WheelRaycaster final : btVehicleRaycaster {
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        ClosestRay ray(from, to);
        ray.ignore = &chassis_;
        // Selects Bullet's GJK cast for rays against convex shapes in place of its default
        // subsimplex cast.
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world_.rayTest(from, to, ray);
        // Null tells the vehicle that this wheel touches no ground.
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        // The vehicle only needs a non-null result to count a hit; the cast fits Bullet's untyped
        // return value.
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
};

}  // namespace

// Builds the vehicle afresh from the body's wheel list. A body that is kinematic or has no wheels
// ends up without one.
void Physics::Impl::rebuildVehicle(BodyEntry& b) {
    if (b.vehicle) {
        // The world holds a raw pointer to the action, so it is removed before the vehicle is
        // destroyed.
        world.removeAction(b.vehicle.get());
        b.vehicle.reset();
    }
    // An index of -1 means no wheel in a vehicle; driveVehicle() and the wheel queries test for
    // it.
    for (WheelEntry* w : b.wheels) w->index = -1;
    if (b.wheels.empty() || b.kinematic) return;
    // The old vehicle is gone by now, so replacing the raycaster it pointed to leaves nothing
    // dangling.
    b.raycaster = std::make_unique<WheelRaycaster>(world, *b.body);
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
    // Names the axes by index: right is X, up is Y and forward is Z.
    b.vehicle->setCoordinateSystem(0, 1, 2);
    for (WheelEntry* w : b.wheels) {
        const WheelCollider& wc = *w->wheel;
        // The position, direction and axle are placeholders; driveVehicle() writes the real ones
        // from the transforms.
        btWheelInfo& info =
            b.vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                wc.suspensionDistance, wc.radius, tuning, false);
        (void)info;
        w->index = b.vehicle->getNumWheels() - 1;
    }
    world.addAction(b.vehicle.get());
    // Keeps Bullet from putting the chassis to sleep, so a parked vehicle still answers to engine
    // force.
    b.body->forceActivationState(DISABLE_DEACTIVATION);
}

// Moves a wheel to the body it now belongs to, applying settings to the old and new bodies after
// their wheel lists change. With no body found, the wheel stays registered but idle.
void Physics::Impl::homeWheel(WheelEntry& w) {
    BodyEntry* home = homeBody(*w.wheel);
    if (home == w.body) return;
    if (BodyEntry* old = w.body) {
        std::erase(old->wheels, &w);
        w.body = nullptr;
        applySettings(*old);
    }
    w.body = home;
    if (home) {
        home->wheels.push_back(&w);
        applySettings(*home);
    }
}

// Copies the wheel settings into Bullet, so changes to the component's fields take effect on the
// next call without a rebuild.
void Physics::Impl::driveVehicle(BodyEntry& b, float dt) {
    if (!b.vehicle) return;
    const Transform& bt = b.rigidbody->transform();
    // Turns world directions into chassis space. Only rotation is undone, because transformPoint()
    // has already applied scale to the wheel centre: with an unrotated body at (5, 1, 0), a centre
    // at (6, 0.5, 1) connects at (1, -0.5, 1).
    const glm::quat inv = glm::inverse(bt.rotation());
    for (WheelEntry* w : b.wheels) {
        if (w->index < 0) continue;
        const WheelCollider& wc = *w->wheel;
        btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
        const Transform& t = wc.transform();
        const glm::quat rel = inv * t.rotation();
        // The floor keeps the torque divisions below away from zero.
        const float radius = std::max(wc.radius, 1e-3f);
        const float travel = std::max(wc.suspensionDistance, 1e-3f);
        info.m_chassisConnectionPointCS = toBt(inv * (t.transformPoint(wc.center) - bt.position()));
        info.m_wheelDirectionCS = toBt(rel * glm::vec3(0, -1, 0));
        // Bullet's forward is its axle crossed with up: this axle makes it our +Z.
        info.m_wheelAxleCS = toBt(rel * glm::vec3(-1, 0, 0));
        info.m_wheelsRadius = radius;
        info.m_suspensionRestLength1 = travel;
        // Bullet takes this one length in centimetres: a travel of 0.3 becomes 30.
        info.m_maxSuspensionTravelCm = travel * 100.0f;
        info.m_suspensionStiffness = wc.suspensionStiffness;
        info.m_wheelsDampingCompression = wc.dampingCompression;
        info.m_wheelsDampingRelaxation = wc.dampingRelaxation;
        info.m_frictionSlip = wc.frictionSlip;
        info.m_rollInfluence = wc.rollInfluence;
        // Enough for a hard landing of the whole body on one wheel.
        info.m_maxSuspensionForce = std::max(b.rigidbody->mass(), 1.0f) * 9.81f * 50.0f;
        b.vehicle->setSteeringValue(glm::radians(wc.steerAngle), w->index);
        // Torque over radius is force at the contact: 300 on a wheel of radius 0.5 pushes with
        // 600.
        b.vehicle->applyEngineForce(wc.motorTorque / radius, w->index);
        // Bullet's brake is the rolling-friction impulse allowed in one step.
        b.vehicle->setBrake(std::max(wc.brakeTorque, 0.0f) / radius * dt, w->index);
    }
}

void Physics::addWheel(WheelCollider& wheel) {
    // A wheel already in a world is left as it is, so a repeated call makes no second entry.
    if (wheel.physics_) return;
    impl_->flush();  // the body it belongs to may still be pending
    impl_->joined(wheel);
    auto entry = std::make_unique<WheelEntry>();
    entry->wheel = &wheel;
    WheelEntry& e = *entry;
    // The map owns the entry through a pointer, so its address holds when the map grows; body
    // wheel lists keep that address.
    impl_->wheels.emplace(&wheel, std::move(entry));
    wheel.physics_ = this;
    impl_->homeWheel(e);
}

void Physics::removeWheel(WheelCollider& wheel) {
    impl_->flush();  // its body settles before the vehicle is rebuilt without the wheel
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return;
    WheelEntry& e = *it->second;
    // The wheel leaves the body's list and the settings are applied before the entry is erased,
    // since a rebuild walks that list.
    if (BodyEntry* b = e.body) {
        std::erase(b->wheels, &e);
        e.body = nullptr;
        impl_->applySettings(*b);
    }
    impl_->wheels.erase(it);
    wheel.physics_ = nullptr;
}

// Returns false and leaves both outputs untouched when the wheel is unknown or not part of a
// vehicle.
bool Physics::wheelPose(const WheelCollider& wheel, glm::vec3& position,
                        glm::quat& rotation) const {
    impl_->flush();
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return false;
    const WheelEntry& e = *it->second;
    if (!e.body || !e.body->vehicle || e.index < 0) return false;
    btRaycastVehicle& vehicle = *e.body->vehicle;
    // Passing false uses the chassis body's current transform, not the interpolated one.
    vehicle.updateWheelTransform(e.index, false);
    const btWheelInfo& info = vehicle.getWheelInfo(e.index);
    position = toGlm(info.m_worldTransform.getOrigin());
    // Bullet's own wheel basis is turned half a turn about up; build ours from the parts.
    const glm::quat chassis = toGlm(e.body->body->getWorldTransform().getRotation());
    // How the wheel is mounted relative to its body, taken from the game transforms; the chassis
    // rotation comes from the physics body.
    const glm::quat rel =
        glm::inverse(e.body->rigidbody->transform().rotation()) * wheel.transform().rotation();
    // Read from right to left: spin about the axle, steer about up, then the mounting, then the
    // chassis. Swapping spin and steer would make the steering axis roll with the wheel.
    rotation = chassis * rel * glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
               glm::angleAxis(info.m_rotation, glm::vec3(1, 0, 0));
    return true;
}

// Reports the contact found by the vehicle's latest wheel ray and casts none itself; a wheel
// outside a vehicle is not grounded.
bool Physics::wheelGrounded(const WheelCollider& wheel) const {
    impl_->flush();
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return false;
    const WheelEntry& e = *it->second;
    if (!e.body || !e.body->vehicle || e.index < 0) return false;
    return e.body->vehicle->getWheelInfo(e.index).m_raycastInfo.m_isInContact;
}

float Physics::wheelRpm(const WheelCollider& wheel) const {
    impl_->flush();
    auto it = impl_->wheels.find(&wheel);
    if (it == impl_->wheels.end()) return 0.0f;
    const WheelEntry& e = *it->second;
    // A step length of zero would divide by zero below, so the speed reads 0 until there is a
    // positive one.
    if (!e.body || !e.body->vehicle || e.index < 0 || impl_->lastDt <= 0.0f) return 0.0f;
    const btWheelInfo& info = e.body->vehicle->getWheelInfo(e.index);
    // The rotation is that of one step: 0.2 radians in 0.02 seconds is 10 per second, about 95.5
    // turns a minute.
    const float radiansPerSecond = info.m_deltaRotation / impl_->lastDt;
    return radiansPerSecond * 60.0f / (2.0f * 3.14159265f);
}

}  // namespace eng
