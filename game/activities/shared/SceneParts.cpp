/*
 * Logs absent scene parts for the need() templates and hands a loose piece over to its holder.
 */
#include "game/activities/shared/SceneParts.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game::activity {

void SceneParts::missing(const char* what, int index) const {
    // Appended piece by piece: gcc 12 at -O3 warns falsely on a chain of + here.
    std::string line = activity_;
    line += ": no ";
    line += what;
    // need() passes -1 for a single reference, which prints no brackets; entry 3 of a list named
    // "pearls" prints "no pearls[3]".
    if (index >= 0) {
        line += '[';
        line += std::to_string(index);
        line += ']';
    }
    line += " in the scene; skipped";
    owner_.runtime().log().error(line);
}

void SceneParts::letGo(eng::GameObject* piece, const eng::Ref<eng::GameObject>& holder,
                       const char* what, const char* holderName) const {
    // A null piece adds no line here; need() has logged it if the piece was fetched that way.
    if (!piece) return;
    if (!piece->getComponent<eng::Collider>() || !piece->getComponent<eng::Rigidbody>()) {
        owner_.runtime().log().error(std::string(activity_) + ": " + what + " \"" +
                                     eng::printable(piece->path()) +
                                     "\" lacks a collider or a rigid body; it is let go as it is");
    }
    // need() logs an unset holder, yet its null still goes on to activity::letGo.
    activity::letGo(*piece, need(holder, holderName));
}

}  // namespace game::activity
