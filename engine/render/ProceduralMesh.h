// Procedural meshes for the slime game: soft, rounded primitives and the blend shapes that make
// them squish, built from short asset descriptions (docs/render-audio-ui.md lists every key).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/render/Mesh.h"

namespace eng {

/// What a procedural blend shape does; every kind acts along the mesh's local Y axis.
enum class BlendShapeKind { Squash, Stretch, Bulge, Twist, Melt, Pour, Flatten };

namespace meshes {
/// Rounded box centred on the origin; `rounding` is the edge radius in units.
std::shared_ptr<Mesh> box(glm::vec3 size, float rounding, int segments);
/// UV sphere of `segments` around and `rings` from pole to pole.
std::shared_ptr<Mesh> sphere(float radius, int segments, int rings);
/// Cylinder along Y with rounded rims.
std::shared_ptr<Mesh> cylinder(float radius, float height, float rounding, int segments, int rings);
/// Capsule along Y; `height` is the whole length, caps included (at least 2 * radius).
std::shared_ptr<Mesh> capsule(float radius, float height, int segments, int rings);
/// Cone along Y, base down, with a rounded rim and tip.
std::shared_ptr<Mesh> cone(float radius, float height, float rounding, int segments, int rings);
/// Torus around Y: `radius` to the tube's centre, `tubeRadius` of the tube.
std::shared_ptr<Mesh> torus(float radius, float tubeRadius, int segments, int sides);
/// Flat grid in XZ facing +Y.
std::shared_ptr<Mesh> plane(glm::vec2 size, int segments);
}  // namespace meshes

/// Adds a blend shape of `kind` to `mesh` (deltas from its current vertices; normals of the
/// deformed mesh become the normal deltas). `amount` is the kind's strength (degrees for twist).
void addProceduralBlendShape(Mesh& mesh, std::string name, BlendShapeKind kind, float amount);

/// Builds a mesh from {"type": "Mesh", "shape": ..., ...}; errors name `where` and the field.
Result<std::shared_ptr<Mesh>> meshFromDescription(const nlohmann::json& desc,
                                                  const std::string& where);

}  // namespace eng
