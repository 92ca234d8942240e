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
}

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
    if (layerMaterial) {
        layer_ = layerMaterial->clone();
    } else {
        // The paint shares the surface's sheen, so a glossy slime stays glossy where painted.
        layer_ = std::make_shared<eng::Material>();
        layer_->name = "paint";
        if (base) {
            layer_->setShader(base->shader());
            layer_->setGlossiness(base->glossiness());
            layer_->setSmoothness(base->smoothness());
        }
    }
    layer_->setMainTexture(texture_);

    // Slots up to the mesh's sub-meshes draw those; one past them draws over the whole mesh.
    const std::shared_ptr<eng::Mesh> mesh = renderer->drawnMesh();
    const std::size_t subMeshes = mesh ? std::size_t(mesh->subMeshCount()) : 1;
    auto& slots = renderer->sharedMaterials;
    if (slots.size() < subMeshes) slots.resize(subMeshes);
    layerSlot_ = static_cast<int>(slots.size());
    slots.push_back(layer_);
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
