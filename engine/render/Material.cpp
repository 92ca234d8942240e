/*
 * Changes a surface's values through setters that compare before they store, so the revision moves
 * only when something really differs and caches built from a material are not remade for nothing.
 * Gloss values are forced into range on the way in. The JSON loader starts from a default material
 * and goes through the same setters, so described and scripted materials obey the same rules.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

#include "engine/data/AssetDesc.h"

namespace eng {

namespace {
/// NaN stays out: it would poison every pixel the material draws.
float unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void Material::setColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    ++revision_;
}

void Material::setTexturePath(std::string path) {
    if (path == texturePath_) return;
    texturePath_ = std::move(path);
    ++revision_;
}

void Material::setMainTexture(std::shared_ptr<Texture> texture) {
    if (texture == mainTexture_) return;
    mainTexture_ = std::move(texture);
    ++revision_;
}

void Material::setGlossiness(float g) {
    // Compares the clamped value, since that is what gets stored: setting 1.5 while the field
    // holds 1.0 leaves the revision alone.
    if (unit(g) == glossiness_) return;
    glossiness_ = unit(g);
    ++revision_;
}

void Material::setSmoothness(float s) {
    if (unit(s) == smoothness_) return;
    smoothness_ = unit(s);
    ++revision_;
}

void Material::setShader(ShaderHint shader) {
    if (shader == shader_) return;
    shader_ = shader;
    ++revision_;
}

std::shared_ptr<Material> Material::clone() const {
    // The revision and the texture pointer are copied too, so both materials start at the same
    // number and share one texture until a setter changes one of them.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

Result<std::shared_ptr<Material>> materialFromDescription(const nlohmann::json& desc,
                                                          const std::string& where) {
    data::AssetDesc d(desc, where);
    auto m = std::make_shared<Material>();
    m->setColor(d.color("color", m->color()));
    m->setTexturePath(d.text("texture", ""));
    m->setGlossiness(d.number("glossiness", m->glossiness(), 0.0f, 1.0f));
    m->setSmoothness(d.number("smoothness", m->smoothness(), 0.0f, 1.0f));
    const std::string shader = d.choice("shader", "slime", {"slime", "plain", "unlit"});
    m->setShader(shader == "plain"   ? ShaderHint::Plain
                 : shader == "unlit" ? ShaderHint::Unlit
                                     : ShaderHint::Slime);
    if (auto st = d.finish(); !st) return Error{st.error()};
    return m;
}

}  // namespace eng
