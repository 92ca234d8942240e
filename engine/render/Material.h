// Material: how a surface looks (colour, optional texture, gloss). Shared between renderers as
// an asset; a renderer's own copy (Renderer::material()) can change without touching others.
// Every setter that changes a value bumps revision(), for caches built from a material.
#pragma once

#include <cstdint>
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
    /// Tint, channels 0..1; an alpha below 1 draws it see-through (tweens fade it).
    const Color& color() const { return color_; }
    void setColor(const Color& color);
    /// Resource path of a Texture; empty for none.
    const std::string& texturePath() const { return texturePath_; }
    void setTexturePath(std::string path);
    /// Set by code (a painted texture); wins over the path.
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> texture);
    /// 0..1, strength of the highlight; kept in range.
    float glossiness() const { return glossiness_; }
    void setGlossiness(float g);
    /// 0..1, tightness of the highlight; kept in range.
    float smoothness() const { return smoothness_; }
    void setSmoothness(float s);
    ShaderHint shader() const { return shader_; }
    void setShader(ShaderHint shader);

    /// Bumped by every setter that changes a value (from 1).
    std::uint64_t revision() const { return revision_; }

    /// A copy that may be changed alone, named "NAME (Instance)".
    std::shared_ptr<Material> clone() const;

  private:
    Color color_;
    std::string texturePath_;
    std::shared_ptr<Texture> mainTexture_;
    float glossiness_ = 0.5f;
    float smoothness_ = 0.5f;
    ShaderHint shader_ = ShaderHint::Slime;
    std::uint64_t revision_ = 1;
};

/// Reads {"type": "Material", "color", "texture", "glossiness", "smoothness", "shader"}.
Result<std::shared_ptr<Material>> materialFromDescription(const nlohmann::json& desc,
                                                          const std::string& where);

}  // namespace eng
