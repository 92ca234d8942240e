#include "kits/paint/PaintableTexture.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Text.h"
#include "engine/render/Renderer.h"
#include "kits/paint/PaintCanvas.h"

namespace kits::paint {

namespace {
constexpr int kMaxSize = 4096;
}  // namespace

/// The layer material a PaintableTexture made, known by its maker.
class PaintableTexture::PaintLayer final : public eng::Material {
  public:
    explicit PaintLayer(const eng::Material& from) : eng::Material(from) {}
    eng::Ref<PaintableTexture> owner;
};

void PaintableTexture::setWidth(int w) {
    width_ = std::clamp(w, 1, kMaxSize);
    if (texture_ && texture_->width() != width_) makeTexture();
}

void PaintableTexture::setHeight(int h) {
    height_ = std::clamp(h, 1, kMaxSize);
    if (texture_ && texture_->height() != height_) makeTexture();
}

void PaintableTexture::makeTexture() {
    texture_ = std::make_shared<eng::Texture>(width_, height_);
    texture_->name = "paint";
    (void)texture_->pixels();  // the storage is made now, never by a dab
    if (layer_) layer_->setMainTexture(texture_);
    blank_ = true;
}

void PaintableTexture::awake() {
    if (texture_) return;
    auto* renderer = gameObject().getComponent<eng::Renderer>();
    if (!renderer) {
        runtime().log().error("PaintableTexture on \"" + eng::printable(gameObject().path()) +
                              "\" has no renderer to draw its paint");
        return;
    }
    makeTexture();
    const std::shared_ptr<eng::Material> base = renderer->sharedMaterial();
    std::shared_ptr<PaintLayer> layer;
    if (layerMaterial) {
        layer = std::make_shared<PaintLayer>(*layerMaterial);
    } else {
        // The paint shares the surface's sheen, so a glossy slime stays glossy where painted.
        layer = std::make_shared<PaintLayer>(eng::Material{});
        if (base) {
            layer->setShader(base->shader());
            layer->setGlossiness(base->glossiness());
            layer->setSmoothness(base->smoothness());
        }
    }
    layer->name = "paint";
    layer->owner = this;
    layer->setMainTexture(texture_);
    layer_ = layer;

    // A copy of a painted object comes with the original's layer in its slots: this texture
    // takes that slot over, so the copy draws its own paint and not the original's.
    auto& slots = renderer->sharedMaterials;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto* other = dynamic_cast<const PaintLayer*>(slots[i].get());
        if (other && !ownedHere(*other)) {
            layerSlot_ = static_cast<int>(i);
            slots[i] = layer_;
            return;
        }
    }
    // Slots up to the mesh's sub-meshes draw those; one past them draws over the whole mesh.
    const std::shared_ptr<eng::Mesh> mesh = renderer->drawnMesh();
    const std::size_t subMeshes = mesh ? std::size_t(mesh->subMeshCount()) : 1;
    if (slots.size() < subMeshes) slots.resize(subMeshes);
    layerSlot_ = static_cast<int>(slots.size());
    slots.push_back(layer_);
}

bool PaintableTexture::ownedHere(const PaintLayer& layer) const {
    const PaintableTexture* owner = layer.owner.get();
    return owner && &owner->gameObject() == &gameObject();
}

int PaintableTexture::stamp(Stamp s) {
    if (!texture_) return 0;
    s.wrapU = wrapU;
    s.wrapV = wrapV;
    const int covered = paint::stamp(*texture_, s);
    if (covered > 0) blank_ = false;
    return covered;
}

bool PaintableTexture::fade(int step) {
    if (!texture_ || blank_ || step <= 0) return !blank_;
    blank_ = !fadeAlpha(*texture_, step);
    return !blank_;
}

void PaintableTexture::clear() {
    if (!texture_) return;
    auto px = texture_->editPixels();
    std::fill(px.begin(), px.end(), std::uint8_t(0));
    blank_ = true;
}

void PaintableTexture::reflect(eng::Reflect<PaintableTexture>& r) {
    r.property("width", &PaintableTexture::width, &PaintableTexture::setWidth)
        .property("height", &PaintableTexture::height, &PaintableTexture::setHeight)
        .field("layerMaterial", &PaintableTexture::layerMaterial)
        .field("wrapU", &PaintableTexture::wrapU)
        .field("wrapV", &PaintableTexture::wrapV)
        .readOnly("layerSlot", &PaintableTexture::layerSlot)
        .readOnly("blank", &PaintableTexture::blank)
        .readOnly(
            "paintedTexels",
            [](const PaintableTexture& t) { return t.texture() ? paintedTexels(*t.texture()) : 0; })
        .method("clear", &PaintableTexture::clear);
}

}  // namespace kits::paint
