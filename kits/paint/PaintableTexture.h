// PaintableTexture: the paint of a Paintable, an RGBA texture of its own drawn over the
// object's material as a blended layer (a material slot past the mesh's sub-meshes, which the
// renderer draws over the whole mesh). Texture and layer material are made once, when the
// object first wakes, and stay on the renderer whether the component is enabled or not, so
// paint stays in view when painting is switched off.
// A phone back end would replace:
// - the CPU pixels with a render target the dabs and fades are drawn into (PaintCanvas.h);
// - the upload after each change, which then goes away.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace eng {
template <class T>
class Reflect;
}

namespace kits::paint {

struct Stamp;

class PaintableTexture : public eng::Component {
  public:
    /// Material the layer is made from (cloned once; its texture is replaced by the paint).
    /// Null: a white layer with the shader and gloss of the renderer's first material.
    std::shared_ptr<eng::Material> layerMaterial;
    /// The uv layout runs around (a sphere's u): dabs past an edge continue at the other.
    bool wrapU = false;
    bool wrapV = false;

    /// Texels across and up, 1..4096 (256). The texture is made at the first awake; a new
    /// size after that makes a new, blank one.
    int width() const { return width_; }
    void setWidth(int w);
    int height() const { return height_; }
    void setHeight(int h);

    /// The paint (transparent where unpainted); null before the object first woke.
    const std::shared_ptr<eng::Texture>& texture() const { return texture_; }
    /// The layer material drawing the paint, in the renderer's slot layerSlot().
    const std::shared_ptr<eng::Material>& layer() const { return layer_; }
    /// The renderer slot holding the layer; -1 while there is none (no renderer).
    int layerSlot() const { return layerSlot_; }
    /// False once some texel holds paint, true again after a clear or a full fade.
    bool blank() const { return blank_; }

    /// Blends `stamp` (its wrap flags are this texture's) into the paint; texels covered.
    int stamp(Stamp stamp);
    /// Lowers the paint's alpha by `step` 255ths; false once nothing is left.
    bool fade(int step);
    /// Wipes the paint (callable by name).
    void clear();

    void awake() override;

    static void reflect(eng::Reflect<PaintableTexture>& r);

  private:
    class PaintLayer;
    void makeTexture();
    bool ownedHere(const PaintLayer& layer) const;

    int width_ = 256;
    int height_ = 256;
    std::shared_ptr<eng::Texture> texture_;
    std::shared_ptr<eng::Material> layer_;
    int layerSlot_ = -1;
    bool blank_ = true;
};

}  // namespace kits::paint
