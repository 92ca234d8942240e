/*
 * Pairs each flavour with its text in one table, which nameOf searches.
 */
#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"

namespace Game::IceCreamSystem::Base {

// The argument only selects the overload by its type; its value is not read.
eng::EnumNames<CreamType> enumNames(CreamType) {
    return {{CreamType::NONE, "NONE"},          {CreamType::CHOCOLATE, "CHOCOLATE"},
            {CreamType::VANILLA, "VANILLA"},    {CreamType::STRAWBERRY, "STRAWBERRY"},
            {CreamType::BANANA, "BANANA"},      {CreamType::MANGO, "MANGO"},
            {CreamType::BLUEBERRY, "BLUEBERRY"}};
}

std::string nameOf(CreamType type) {
    for (const auto& [value, text] : enumNames(type)) {
        if (value == type) return std::string(text);
    }
    // A number outside the table, such as 9, comes back as "9".
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Game::IceCreamSystem::Base
