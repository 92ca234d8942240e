// The paint kit's canvas: stamps and fades drawn into a paint texture's RGBA pixels on the CPU.
// A phone back end would replace these two loops, and only them:
// - `stamp`: a quad drawn into the paint texture in texture space (render to texture) with the
//   same ellipse, falloff and "over" blend in its fragment shader;
// - `fadeAlpha`: a full-texture pass that lowers alpha by a step;
// - the upload that follows every change (the renderer compares Texture::revision()).
// What lands where (surface queries, painters, switching on and off) stays in the components.
#pragma once

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Value.h"

namespace eng {
class Texture;
}

namespace kits::paint {

/// One dab of paint in texture space: every texel whose surface point lies within `radius`
/// metres of the centre, measured through `metric`, takes the colour.
struct Stamp {
    glm::vec2 uv{0.0f};  ///< centre, texture coordinates (0..1 across the texture)
    /// Squared world distance per squared uv offset at the centre (JᵀJ, J the uv-to-world
    /// derivative of the surface there): a circle on the surface is this ellipse in uv.
    glm::mat2 metric{1.0f};
    float radius = 0.0f;    ///< metres on the surface
    eng::Color color;       ///< straight alpha; alpha scales the whole dab
    float hardness = 0.5f;  ///< 0..1: share of the radius painted at full strength
    bool wrapU = false;     ///< texels past the left or right edge land on the other side
    bool wrapV = false;     ///< the same for the bottom and top edges
};

/// Blends the dab over the pixels ("over", straight alpha); returns how many texels it
/// covered (0 when it falls off the texture or the metric is degenerate). Texels around the
/// dab that are still fully transparent take its colour (alpha stays 0), so the renderer's
/// filtering never blends the paint's edge with the black of empty texels. No allocation.
int stamp(eng::Texture& texture, const Stamp& stamp);

/// Lowers every texel's alpha by `step` (1..255, in 1/255ths), stopping at 0. Returns true
/// while some alpha is left. No allocation.
bool fadeAlpha(eng::Texture& texture, int step);

/// Texels whose alpha is above 0.
int paintedTexels(const eng::Texture& texture);

}  // namespace kits::paint
