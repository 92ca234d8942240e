// SceneParts: how the container activities reach the parts of their scene. Each step checks the
// parts it uses where it uses them: a missing one skips that step only, with one error line
// naming the activity and the part, so one broken reference never locks a stage.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/activities/shared/ActivitySteps.h"

namespace game::activity {

class SceneParts {
  public:
    /// `activity` names the script in the lines ("macaronSlime").
    SceneParts(const eng::Component& owner, const char* activity)
        : owner_(owner), activity_(activity) {}

    template <class T>
    T* need(const eng::Ref<T>& ref, const char* what) const {
        if (!ref) missing(what, -1);
        return ref.get();
    }
    /// Entry `i` of a scene list (null past its ends, with the line).
    template <class T>
    T* need(const std::vector<eng::Ref<T>>& list, int i, const char* what) const {
        T* found = entry(list, i);
        if (!found) missing(what, i);
        return found;
    }
    void play(const eng::Ref<eng::AudioSource>& sound, const char* what) const {
        if (auto* s = need(sound, what)) s->play();
    }
    void stop(const eng::Ref<eng::AudioSource>& sound, const char* what) const {
        if (auto* s = need(sound, what)) s->stop();
    }
    void show(const eng::Ref<eng::GameObject>& object, bool shown, const char* what) const {
        if (auto* o = need(object, what)) o->setActive(shown);
    }
    /// Lets `piece` fall into `holder` (see activity::letGo); a piece without a collider or a
    /// body is said and let go as it is. `holderName` names the holder in the lines.
    void letGo(eng::GameObject* piece, const eng::Ref<eng::GameObject>& holder, const char* what,
               const char* holderName = "objP") const;

  private:
    void missing(const char* what, int index) const;

    const eng::Component& owner_;
    const char* activity_;
};

}  // namespace game::activity
