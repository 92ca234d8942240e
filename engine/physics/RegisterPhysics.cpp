// Registration of the physics components and their reflected fields.
#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace eng {

void registerPhysics(TypeRegistry& types) {
    types.add<Collider, Component>("Collider")
        .field("isTrigger", &Collider::isTrigger_)
        .field("center", &Collider::center_);
    types.add<BoxCollider, Collider>("BoxCollider").field("size", &BoxCollider::size_);
    types.add<SphereCollider, Collider>("SphereCollider").field("radius", &SphereCollider::radius_);
    types.add<CapsuleCollider, Collider>("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
    types.add<MeshCollider, Collider>("MeshCollider").field("convex", &MeshCollider::convex_);
    // One body moves an object: a second would fight the first for its transform, and a
    // pile of them in one place fills the world's pair cache.
    types.add<Rigidbody, Component>("Rigidbody")
        .onePerObject()
        // Through the setters, so that a write by name (an input script's set step) reaches a
        // body already in the world, as a script's own call does.
        .property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("passesThroughPieces", &Rigidbody::passesThroughPieces,
                  &Rigidbody::setPassesThroughPieces)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
        // Velocities live in the world while the body is in one: dumps and copies read them
        // there.
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity);
    types.add<WheelCollider, Component>("WheelCollider")
        .field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionStiffness", &WheelCollider::suspensionStiffness)
        .field("dampingCompression", &WheelCollider::dampingCompression)
        .field("dampingRelaxation", &WheelCollider::dampingRelaxation)
        .field("frictionSlip", &WheelCollider::frictionSlip)
        .field("rollInfluence", &WheelCollider::rollInfluence)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque);
}

}  // namespace eng
