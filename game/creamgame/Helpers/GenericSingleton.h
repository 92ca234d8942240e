// GenericSingleton: a scene component of which each scene has one, found on first use or
// made then. The slot is emptied by the scene's end (a destroyed component reads as absent),
// so the next scene finds or makes its own.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"

namespace Helpers {

template <class T>
class GenericSingleton : public eng::Script {
  public:
    /// The scene's T: the one kept, else the first active one of the loaded scenes, else a
    /// new object named after T's registered type carrying a new T.
    static T& Instance(eng::Runtime& runtime) {
        if (!instance) instance = runtime.findObjectOfType<T>();
        if (!instance) {
            const eng::TypeInfo* type = runtime.types().template of<T>();
            eng::GameObject& made = runtime.createObject(type ? type->name : "Singleton");
            instance = &made.template addComponent<T>();
        }
        return *instance;
    }

    static inline eng::Ref<T> instance;
};

}  // namespace Helpers
