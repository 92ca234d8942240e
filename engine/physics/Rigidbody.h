// Rigidbody: puts an object's colliders (its own and its descendants' without a body of their
// own) under simulation. Dynamic bodies write their pose back to the transform after each
// step; kinematic ones follow their transform and push dynamic bodies out of the way.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace eng {

class Physics;
class TypeRegistry;

/// How addForce and addTorque read their vector.
enum class ForceMode {
    Force,           ///< newtons (newton metres), applied over the next step
    Impulse,         ///< newton seconds, applied at once
    VelocityChange,  ///< metres (radians) per second added at once, whatever the mass
    Acceleration,    ///< metres (radians) per second squared over the next step, whatever the mass
};

/// Bits of Rigidbody::constraints: axes the body may not move along or turn about.
enum RigidbodyConstraint : int {
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
};

/// Every setter and force refuses values that are not finite (NaN, infinity) with an error
/// line and changes nothing.
class Rigidbody final : public Component {
  public:
    /// Kilograms, above 0.
    float mass() const { return mass_; }
    void setMass(float kg);
    bool isKinematic() const { return isKinematic_; }
    /// A kinematic body follows its transform; switching to dynamic starts it at rest.
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool gravity);
    /// A loose piece among many (sprinkles popped into a pile): while dynamic it collides with
    /// everything but other such pieces, so a pile rests piece by piece instead of as one
    /// island of contacts that never sleeps.
    bool passesThroughPieces() const { return passesThroughPieces_; }
    void setPassesThroughPieces(bool passes);
    /// Linear and angular damping, each 0..1 (fraction of speed lost per second, roughly).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    /// RigidbodyConstraint bits.
    int constraints() const { return constraints_; }
    void setConstraints(int bits);

    /// Metres per second, world space, read from the world while the body is in one (the
    /// reflected field reads this too). Setting it wakes the body; kinematic bodies ignore it.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    /// Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);
    /// World-space force at the centre of mass; see ForceMode for units. Wakes the body.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// World-space torque; see ForceMode for units. Wakes the body.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// The body's world position: the transform's, which the world keeps in step with it.
    glm::vec3 position() const;
    /// Moves the body. A dynamic body is placed there before the next step; a kinematic one
    /// travels there during it, pushing what is in the way.
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Physics;
    friend void registerPhysics(TypeRegistry& types);

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool passesThroughPieces_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    int constraints_ = 0;
    glm::vec3 velocity_{0.0f};  ///< kept for when the body enters a world
    glm::vec3 angularVelocity_{0.0f};
    Physics* physics_ = nullptr;
};

}  // namespace eng
