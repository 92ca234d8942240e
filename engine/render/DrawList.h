// The draw list: what a front end draws this frame, decided here so it is the same in every
// front end and tested without a GPU. Each renderer yields one draw per sub-mesh with a
// material and one blended layer per extra material slot; the list puts opaque draws first
// and see-through ones back to front, each renderer's layers right after its own base.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace eng {

class Mesh;
class Material;
class Renderer;
class Runtime;

/// A material's alpha from which it is drawn as a solid surface.
inline constexpr float kOpaqueAlpha = 0.999f;

/// One draw: a range of a mesh's triangle list with one material at a world matrix.
struct DrawItem {
    const Renderer* renderer = nullptr;
    std::shared_ptr<const Mesh> mesh;    ///< the mesh as drawn now (weights baked)
    const Material* material = nullptr;  ///< owned by the renderer's slot
    int slot = 0;                        ///< the renderer's material slot
    std::uint32_t indexStart = 0;        ///< into mesh->triangles()
    std::uint32_t indexCount = 0;
    glm::mat4 model{1.0f};  ///< local to world
    /// Alpha blended: a see-through material or a layer. Tests depth, writes none.
    bool blended = false;
    /// A layer over the whole mesh: drawn on the surface already there (depth equal passes).
    bool layer = false;
    float distance = 0.0f;  ///< from the eye to the centre of the renderer's bounds
};

struct DrawList {
    std::vector<DrawItem> opaque;   ///< solid draws; any order, depth sorts them out
    std::vector<DrawItem> blended;  ///< farthest first; a renderer's draws keep their slot order

    /// The frame's list of every enabled renderer of `runtime`, seen from `eye` (world).
    static DrawList build(const Runtime& runtime, const glm::vec3& eye);
    /// The same into this list, keeping its storage (a front end keeps one across frames).
    void rebuild(const Runtime& runtime, const glm::vec3& eye);
};

}  // namespace eng
