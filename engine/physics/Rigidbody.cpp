// Rigidbody settings; while the body is in a world the world holds its motion state.
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace {

/// A NaN or an infinity handed to a body would spread to its pose, its transform and every
/// body it touches, so it is refused here with a line naming the call.
bool refused(const Rigidbody& rb, const char* call, std::initializer_list<float> values) {
    // Stops at the first bad value, so a call logs one line at most. On true the caller must
    // return before storing anything.
    for (float v : values) {
        if (std::isfinite(v)) continue;
        rb.runtime().log().error(std::string("Rigidbody on \"") + rb.gameObject().name() + "\": " +
                                 call + " refuses a value that is not finite; nothing changed");
        return true;
    }
    return false;
}

bool refused(const Rigidbody& rb, const char* call, const glm::vec3& v) {
    return refused(rb, call, {v.x, v.y, v.z});
}

}  // namespace

void Rigidbody::onEnable() {
    // Without a physics module the component stays outside any world, and its setters only store
    // their values.
    if (Physics* world = runtime().findModule<Physics>()) world->addBody(*this);
}

void Rigidbody::onDisable() {
    // Uses the world the body is actually in, so a component that never joined one does nothing
    // here.
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::setMass(float kg) {
    // The check comes before the clamp and the store, so a refused value reaches neither the field
    // nor the body.
    if (refused(*this, "setMass", {kg})) return;
    // Bullet treats zero mass as immovable, so 0 and negative values become 1e-4.
    mass_ = std::max(kg, 1e-4f);
    if (physics_) physics_->applyBodySettings(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    // Stored first, because applyBodySettings() receives only the component and no new value. The
    // other setters keep the same order.
    isKinematic_ = kinematic;
    if (physics_) physics_->applyBodySettings(*this);
}

void Rigidbody::setPassesThroughPieces(bool passes) {
    passesThroughPieces_ = passes;
    if (physics_) physics_->applyBodySettings(*this);
}

void Rigidbody::setUseGravity(bool gravity) {
    useGravity_ = gravity;
    if (physics_) physics_->applyBodySettings(*this);
}

void Rigidbody::setDrag(float drag) {
    if (refused(*this, "setDrag", {drag})) return;
    // Bullet's damping is a fraction from 0 to 1, so 1.7 is stored as 1.
    drag_ = std::clamp(drag, 0.0f, 1.0f);
    if (physics_) physics_->applyBodySettings(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    if (refused(*this, "setAngularDrag", {drag})) return;
    angularDrag_ = std::clamp(drag, 0.0f, 1.0f);
    if (physics_) physics_->applyBodySettings(*this);
}

void Rigidbody::setConstraints(int bits) {
    constraints_ = bits;
    if (physics_) physics_->applyBodySettings(*this);
}

glm::vec3 Rigidbody::velocity() const {
    // The stored field holds only the last value set, while the simulation changes the real
    // velocity, so the world is asked whenever there is one. The flag picks linear with false and
    // angular with true.
    return physics_ ? physics_->bodyVelocity(*this, false) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    if (refused(*this, "setVelocity", velocity)) return;
    // Kept in the field as well, so a value set outside a world is not lost.
    velocity_ = velocity;
    if (physics_) physics_->setBodyVelocity(*this, velocity, false);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return physics_ ? physics_->bodyVelocity(*this, true) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    if (refused(*this, "setAngularVelocity", velocity)) return;
    angularVelocity_ = velocity;
    if (physics_) physics_->setBodyVelocity(*this, velocity, true);
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (refused(*this, "addForce", force)) return;
    // Outside a world the force is dropped, not saved for later.
    if (physics_) physics_->addBodyForce(*this, force, mode, false);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (refused(*this, "addTorque", torque)) return;
    // The same world call as addForce(), with true marking the vector as a torque.
    if (physics_) physics_->addBodyForce(*this, torque, mode, true);
}

glm::vec3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::setPosition(const glm::vec3& world) {
    if (refused(*this, "setPosition", world)) return;
    // Only the transform is written; nothing is passed to the world from here.
    transform().setPosition(world);
}

glm::quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::setRotation(const glm::quat& world) {
    // All four components are checked, but the quaternion is not normalised here.
    if (refused(*this, "setRotation", {world.x, world.y, world.z, world.w})) return;
    transform().setRotation(world);
}

bool Rigidbody::isSleeping() const {
    // A body outside any world counts as awake.
    return physics_ && physics_->bodySleeping(*this);
}

void Rigidbody::wakeUp() {
    if (physics_) physics_->wakeBody(*this);
}

}  // namespace eng
