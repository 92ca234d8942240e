#include "engine/render/Material.h"

#include "engine/data/AssetDesc.h"

namespace eng {

std::shared_ptr<Material> Material::clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

Result<std::shared_ptr<Material>> materialFromDescription(const nlohmann::json& desc,
                                                          const std::string& where) {
    data::AssetDesc d(desc, where);
    auto m = std::make_shared<Material>();
    m->color = d.color("color", m->color);
    m->texture = d.text("texture", "");
    m->glossiness = d.number("glossiness", m->glossiness, 0.0f, 1.0f);
    m->smoothness = d.number("smoothness", m->smoothness, 0.0f, 1.0f);
    const std::string shader = d.choice("shader", "slime", {"slime", "plain", "unlit"});
    m->shader = shader == "plain"   ? ShaderHint::Plain
                : shader == "unlit" ? ShaderHint::Unlit
                                    : ShaderHint::Slime;
    if (auto st = d.finish(); !st) return Error{st.error()};
    return m;
}

}  // namespace eng
