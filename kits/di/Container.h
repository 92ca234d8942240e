// The injection kit: scene instances bound by type, installers that bind them, and the root
// that wires a scene before it starts. A scene object with an InjectionRoot runs, at its awake,
// every installer it lists and then the injection method of every component of its scene
// (inactive objects included), so every receiver has what it needs before any start runs.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"

namespace eng {
class Runtime;
}

namespace kits::di {

/// Scene instances by their type: one each. Lives as long as the root's injection pass.
class Container {
  public:
    explicit Container(eng::Runtime& runtime) : runtime_(runtime) {}

    /// Binds `instance` as the one T. A second binding of T, or an empty one, is an error
    /// line naming the type; the first binding stays.
    template <class T>
    bool bind(T* instance) {
        return bindAs(std::type_index(typeid(T)), instance, nameOf<T>());
    }
    /// The bound T, or null.
    template <class T>
    T* resolve() const {
        auto it = bindings_.find(std::type_index(typeid(T)));
        return it == bindings_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    std::size_t size() const { return bindings_.size(); }

    /// The registered name of T, for messages (the C++ name when T is not registered).
    template <class T>
    std::string nameOf() const {
        return typeName(std::type_index(typeid(T)));
    }
    eng::Runtime& runtime() const { return runtime_; }

  private:
    bool bindAs(std::type_index type, eng::Component* instance, const std::string& name);
    std::string typeName(std::type_index type) const;

    eng::Runtime& runtime_;
    std::map<std::type_index, eng::Ref<eng::Component>> bindings_;
};

/// Calls a receiver's injection method with the bound instances of its argument types, or,
/// when one is unbound, says so (naming receiver and type) and leaves the receiver alone.
class Injector {
  public:
    explicit Injector(const Container& container) : container_(container) {}

    template <class R, class... A>
    bool call(R& receiver, void (R::*method)(A&...)) {
        std::tuple<A*...> args{container_.resolve<A>()...};
        bool ok = true;
        auto check = [&](auto* arg, const std::string& type) {
            if (arg) return;
            unbound(receiver, type);
            ok = false;
        };
        (check(std::get<A*>(args), container_.nameOf<A>()), ...);
        if (!ok) return false;
        (receiver.*method)(*std::get<A*>(args)...);
        return true;
    }

  private:
    void unbound(const eng::Component& receiver, const std::string& type);
    const Container& container_;
};

/// A component that takes injection: its override returns `injector.call(*this, &T::Method)`.
class Injectable {
  public:
    virtual ~Injectable() = default;
    /// False when the receiver was skipped.
    virtual bool inject(Injector& injector) = 0;
};

/// A scene component that binds instances when the root runs it.
class Installer : public eng::Component {
  public:
    static void reflect(eng::Reflect<Installer>&) {}
    virtual void installBindings(Container& container) = 0;
};

/// Wires its scene at its awake: installers first, in list order, then every injectable
/// component of the scene, objects in scene order (depth first, parents first).
class InjectionRoot final : public eng::Component {
  public:
    static void reflect(eng::Reflect<InjectionRoot>& r);

    std::vector<eng::Ref<Installer>> installers;

    void awake() override;
    /// Receivers injected by the last pass, and those skipped for an unbound argument.
    int injected() const { return injected_; }
    int skipped() const { return skipped_; }

  private:
    int injected_ = 0;
    int skipped_ = 0;
};

void registerDi(eng::TypeRegistry& types);

}  // namespace kits::di
