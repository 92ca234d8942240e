/*
 * Gates dabs of paint and passes them on to the textures beside the component. A painter's hit
 * goes through paint(), which asks accepting(), turns the hit triangle into a uv metric and hands
 * one Stamp to each enabled PaintableTexture. Enabling and disabling keep the component in the
 * runtime's EnabledList, where painters can find it.
 */
#include "kits/paint/Paintable.h"

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Text.h"
#include "kits/paint/PaintCanvas.h"
#include "kits/paint/PaintableTexture.h"
#include "kits/paint/detail/PaintSurface.h"

namespace kits::paint {

void Paintable::awake() {
    renderer_ = gameObject().getComponent<eng::Renderer>();
}

void Paintable::onEnable() {
    eng::EnabledList<Paintable>::of(runtime()).add(*this);
}

void Paintable::onDisable() {
    eng::EnabledList<Paintable>::of(runtime()).remove(*this);
}

eng::Renderer* Paintable::renderer() const {
    return renderer_.get();
}

std::shared_ptr<eng::Mesh> Paintable::drawnMesh() const {
    const eng::Renderer* r = renderer_.get();
    return r ? r->drawnMesh() : nullptr;
}

bool Paintable::accepting() const {
    if (!isActiveAndEnabled()) return false;
    bool texture = false;
    for (const auto& c : gameObject().components()) {
        const auto* t = dynamic_cast<const PaintableTexture*>(c.get());
        // A PaintableTexture that found no renderer when it woke has no texture, so it does not
        // count.
        if (t && t->texture() && t->isActiveAndEnabled()) {
            texture = true;
            break;
        }
    }
    if (!texture) return false;
    const std::shared_ptr<eng::Mesh> mesh = drawnMesh();
    // Needs one uv per vertex: 24 vertices with 0 uvs fail here.
    const bool surface =
        mesh && !mesh->triangles().empty() && mesh->uvs().size() == mesh->vertices().size();
    // Stays set for the component's life, so repeated dabs don't flood the log.
    if (!surface && !warned_) {
        warned_ = true;
        runtime().log().error("Paintable on \"" + eng::printable(gameObject().path()) +
                              "\" has no mesh with texture coordinates to paint on");
    }
    return surface;
}

int Paintable::paint(const detail::Surface& surface, const detail::SurfacePoint& at, float radius,
                     const eng::Color& color, float hardness) {
    if (!accepting() || at.triangle < 0 || at.triangle >= surface.triangleCount()) return 0;
    // Without a metric the radius in metres has no size in uv, so nothing is painted.
    const std::optional<glm::mat2> metric = surface.metric(at.triangle);
    if (!metric) return 0;
    // The wrap flags stay unset because PaintableTexture::stamp fills in its own.
    Stamp s;
    s.uv = at.uv;
    s.metric = *metric;
    s.radius = radius;
    s.color = color;
    s.hardness = hardness;
    int covered = 0;
    for (const auto& c : gameObject().components()) {
        auto* t = dynamic_cast<PaintableTexture*>(c.get());
        if (t && t->isActiveAndEnabled()) covered += t->stamp(s);
    }
    // Counts dabs, not textures: two textures covering 50 texels each return 100 but add one.
    if (covered > 0) ++stamps_;
    return covered;
}

void Paintable::reflect(eng::Reflect<Paintable>& r) {
    r.readOnly("stamps", &Paintable::stamps);
}

}  // namespace kits::paint
