// Painter: what the three painters share: the dab they lay (colour, radius, hardness), how
// closely they space dabs along a move, and how paint finds a surface. Painters paint in late
// update, after the frame's drags and particles have moved.
// - Ray painters (SegmentPainter, ParticlePainter) cast through the physics world: the first
//   collider a segment meets takes the paint if its object is a Paintable that accepts it and
//   the segment meets the front of the surface there; any other collider stops the paint.
//   Colliders of the painter's own object, its parents and its children are passed through
//   (a tool's brush starts inside the tool). Without a physics world they test the drawn
//   meshes of the enabled paintables directly.
// - SpherePainter paints wherever its sphere holds a paintable's surface.
// A phone back end would replace nothing here but the dabs (PaintCanvas.h); the queries and
// the spacing stay, so a stroke lands on the same texels on every platform.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {
template <class T>
class Reflect;
class GameObject;
}  // namespace eng

namespace kits::paint {

class Painter : public eng::Component {
  public:
    /// Colour of the paint; its alpha scales every dab (straight, 0..1).
    eng::Color color;

    /// Metres across the surface from a dab's centre to its edge (>= 0; 0.05).
    float radius() const { return radius_; }
    void setRadius(float r);
    /// Share of the radius painted at full strength, 0..1 (0.5); the rest fades out.
    float hardness() const { return hardness_; }
    void setHardness(float h);
    /// Distance between dabs along a move, in radii, 0.05..10 (0.5).
    float spacing() const { return spacing_; }
    void setSpacing(float s);
    /// Most dabs a move may lay in one frame, 1..256 (16); a faster move spaces them wider.
    int maxStampsPerFrame() const { return maxStampsPerFrame_; }
    void setMaxStampsPerFrame(int n);
    /// Dabs that landed on some paint, since the painter was made.
    int stamps() const { return stamps_; }

    static void reflect(eng::Reflect<Painter>& r);

  protected:
    Painter() = default;
    /// Dabs `radius` at the first surface the segment meets (see above); true when one landed.
    bool paintAlong(const glm::vec3& from, const glm::vec3& to, float radius);
    /// Dabs every accepting paintable whose surface lies within `radius` of `centre`, the dab
    /// as wide as the sphere's cut through the surface there. Returns the dabs that landed.
    int paintAround(const glm::vec3& centre, float radius);
    /// How many dabs a move of `distance` metres takes at `radius` (1..maxStampsPerFrame).
    int stepsFor(float distance, float radius) const;

  private:
    /// The colliders a ray painter passes through: its own object, its parents, its children.
    bool ownLine(const eng::GameObject& object) const;

    float radius_ = 0.05f;
    float hardness_ = 0.5f;
    float spacing_ = 0.5f;
    int maxStampsPerFrame_ = 16;
    int stamps_ = 0;
};

}  // namespace kits::paint
