// Paintable: marks an object whose drawn surface takes paint; its PaintableTexture components
// hold the paint. Painters find it through its collider (ray painters) or through the list of
// enabled paintables (the sphere painter). Paint lands only while this and a texture are both
// enabled on an active object; switching them off keeps the paint that is there.
// A phone back end would replace nothing here: the surface queries run on the CPU there too;
// only the dabs themselves change hands (PaintCanvas.h).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Value.h"
#include "engine/render/Renderer.h"

namespace eng {
template <class T>
class Reflect;
}

namespace kits::paint {

namespace detail {
class Surface;
struct SurfacePoint;
}  // namespace detail

class Paintable : public eng::Component {
  public:
    /// True when paint may land now: enabled on an active object, with at least one enabled
    /// PaintableTexture beside it and a drawn mesh with uvs. Says once in the log when the
    /// surface is missing.
    bool accepting() const;
    /// The renderer on this object that draws the surface, or null.
    eng::Renderer* renderer() const;
    /// The mesh as drawn now (keep the pointer while using a Surface made from it), or null.
    std::shared_ptr<eng::Mesh> drawnMesh() const;
    /// A dab `radius` metres across the surface at `at`, into every enabled texture beside
    /// this. Returns the texels it covered; 0 when nothing may land (see accepting()).
    int paint(const detail::Surface& surface, const detail::SurfacePoint& at, float radius,
              const eng::Color& color, float hardness);
    /// Dabs that covered at least one texel, since the object was made.
    int stamps() const { return stamps_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void reflect(eng::Reflect<Paintable>& r);

  private:
    eng::Ref<eng::Renderer> renderer_;
    int stamps_ = 0;
    mutable bool warned_ = false;  ///< the missing surface has been reported
};

}  // namespace kits::paint
