// The flavours of cream, and the (layer, flavour) record that layers, levels and scores share.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Reflect.h"

namespace Game::IceCreamSystem::Base {

enum class CreamType : std::int32_t {
    NONE = 0,
    CHOCOLATE = 1,
    VANILLA = 2,
    STRAWBERRY = 3,
    BANANA = 4,
    MANGO = 5,
    BLUEBERRY = 6,
};
eng::EnumNames<CreamType> enumNames(CreamType);
/// "BANANA", or the number of a value outside the enumeration.
std::string nameOf(CreamType type);

struct CreamInfo {
    CreamInfo() = default;
    CreamInfo(std::int32_t layer, IceCreamSystem::Base::CreamType type)
        : Layer(layer), CreamType(type) {}

    std::int32_t Layer = 0;
    IceCreamSystem::Base::CreamType CreamType = IceCreamSystem::Base::CreamType::NONE;

    friend bool operator==(const CreamInfo&, const CreamInfo&) = default;
    static void reflect(eng::Reflect<CreamInfo>& r) {
        r.field("Layer", &CreamInfo::Layer).field("CreamType", &CreamInfo::CreamType);
    }
};

}  // namespace Game::IceCreamSystem::Base
