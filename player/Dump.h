// The dump: the state of a run as JSON (active scene, frame, static fields, every object of
// every loaded scene with its pose and reflected fields). Format: docs/script-format.md.
#pragma once

#include <nlohmann/json.hpp>

namespace eng {
class Runtime;
class GameObject;
}  // namespace eng

namespace player {

/// The whole dump of the runtime's current state; reads only.
nlohmann::json dumpRuntime(const eng::Runtime& runtime);

/// One object's entry of the dump (without its children, which have entries of their own).
nlohmann::json dumpObject(const eng::GameObject& object);

}  // namespace player
