// `slime types`: the type registry as JSON, so tools outside the game (the attack harnesses in
// tools/fuzz) know every type, field and method they may write or call by name.
#pragma once

#include <nlohmann/json.hpp>

namespace eng {
class TypeRegistry;
}

namespace player {

/// Every registered type in registration order: its name, category, base, own instance
/// fields (kind, element kind, referenced type, record, enum choices, read-only flag), own
/// methods (argument kind, routine flag) and own static fields. Format: docs/fuzzing.md.
nlohmann::json typesJson(const eng::TypeRegistry& types);

}  // namespace player
