/*
 * When an InjectionRoot awakes, it lets its installers fill a container in list order, then walks
 * the scene from its root objects and hands one injector to each Injectable component it finds.
 * The container holds one instance per type and is local to awake. Installers run before the first
 * injection, so a receiver can need something that a later installer binds.
 */
#include "kits/di/Container.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace kits::di {

namespace {
std::string describe(const eng::Component& c) {
    return c.gameObject().path() + " (" + c.type().name + ")";
}

// Depth first, parent before children: fn has finished with an object before its child count is
// read, so children it adds there are visited too.
void walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& fn) {
    fn(o);
    // Children fetched by index each time: an injection method may add objects.
    for (int i = 0; i < o.transform().childCount(); ++i) {
        if (eng::Transform* child = o.transform().child(i)) walk(child->gameObject(), fn);
    }
}
}  // namespace

bool Container::bindAs(std::type_index type, eng::Component* instance, const std::string& name) {
    if (!instance) {
        runtime_.log().error("injection: nothing given to bind as " + name);
        return false;
    }
    // An entry whose reference has gone empty can be replaced. A live one stays, so the first
    // binding wins, and binding the same instance twice also returns false.
    if (auto it = bindings_.find(type); it != bindings_.end() && it->second) {
        runtime_.log().error("injection: " + name + " is bound already (to " +
                             it->second->gameObject().path() + "); " +
                             instance->gameObject().path() + " is not bound");
        return false;
    }
    bindings_[type] = eng::Ref<eng::Component>(*instance);
    return true;
}

std::string Container::typeName(std::type_index type) const {
    // A type missing from the registry falls back to the compiler's spelling, which differs
    // between platforms.
    if (const eng::TypeInfo* info = runtime_.types().find(type)) return info->name;
    return type.name();
}

void Injector::unbound(const eng::Component& receiver, const std::string& type) {
    receiver.runtime().log().error("injection: " + describe(receiver) + " needs a " + type +
                                   " and none is bound; it is not injected");
}

void InjectionRoot::reflect(eng::Reflect<InjectionRoot>& r) {
    r.field("installers", &InjectionRoot::installers)
        .readOnly("injected", &InjectionRoot::injected)
        .readOnly("skipped", &InjectionRoot::skipped);
}

void InjectionRoot::awake() {
    Container container(runtime());
    for (std::size_t i = 0; i < installers.size(); ++i) {
        if (Installer* installer = installers[i].get()) {
            installer->installBindings(container);
        } else {
            runtime().log().error("injection: " + describe(*this) + " installer " +
                                  std::to_string(i) + " is missing");
        }
    }
    Injector injector(container);
    injected_ = skipped_ = 0;
    eng::Scene* scene = gameObject().scene();
    // Without a scene both counts stay 0, though the installers have already run.
    if (!scene) return;
    // Held in a local list, so a root object added during injection is not walked.
    const std::vector<eng::GameObject*> roots = scene->rootObjects();
    for (eng::GameObject* root : roots) {
        walk(*root, [&](eng::GameObject& o) {
            // The size is read again on each pass, since an injection may add components to this
            // object.
            for (std::size_t i = 0; i < o.components().size(); ++i) {
                auto* receiver = dynamic_cast<Injectable*>(o.components()[i].get());
                if (!receiver) continue;
                if (receiver->inject(injector)) {
                    ++injected_;
                } else {
                    ++skipped_;
                }
            }
        });
    }
}

void registerDi(eng::TypeRegistry& types) {
    types.add<Installer, eng::Component>("Installer");
    types.add<InjectionRoot, eng::Component>("InjectionRoot");
}

}  // namespace kits::di
