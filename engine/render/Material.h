// Material: how a surface looks (colour, optional texture, gloss). Shared between renderers as
// an asset; a renderer's own copy (Renderer::material()) can change without touching others.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace eng {

class Texture;

/// What the renderer should do with a material; "slime" is glossy, wet and a little
/// translucent, "plain" is lit and matte, "unlit" shows the colour as it is.
enum class ShaderHint { Slime, Plain, Unlit };

class Material : public Asset {
  public:
    Color color;                           ///< tint, channels 0..1; tweens fade it
    std::string texture;                   ///< resource path of a Texture; empty for none
    std::shared_ptr<Texture> mainTexture;  ///< set by code; wins over `texture`
    float glossiness = 0.5f;               ///< 0..1, strength of the highlight
    float smoothness = 0.5f;               ///< 0..1, tightness of the highlight
    ShaderHint shader = ShaderHint::Slime;

    /// A copy that may be changed alone, named "NAME (Instance)".
    std::shared_ptr<Material> clone() const;
};

/// Reads {"type": "Material", "color", "texture", "glossiness", "smoothness", "shader"}.
Result<std::shared_ptr<Material>> materialFromDescription(const nlohmann::json& desc,
                                                          const std::string& where);

}  // namespace eng
