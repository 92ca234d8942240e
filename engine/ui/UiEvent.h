// UiEvent: the calls a button or drop-down makes, each a method of a component by name with an
// optional argument. Kept as parallel lists because reflected fields cannot hold structs, so a
// scene file writes a binding as entry i of onClickTargets, onClickMethods and the arg lists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"

namespace eng {

class Runtime;

class UiEvent {
  public:
    // Binding i is (targets[i], methods[i]) with its argument taken, by the kind the method
    // declares, from objectArgs[i] (references), assetArgs[i] (assets) or args[i] (the text
    // of anything else: "RollSlime", "3", "0.5", "true", "[1, 2, 3]"). Missing entries mean
    // no argument.
    std::vector<Ref<Component>> targets;
    std::vector<std::string> methods;
    std::vector<std::string> args;
    std::vector<std::shared_ptr<Asset>> assetArgs;
    std::vector<Ref<Object>> objectArgs;

    /// Adds a binding from code; `arg` goes into the list its kind belongs in.
    void addListener(Component& target, std::string method, const Value& arg = {});
    /// Adds a C++ callback, run after the bindings with the event's value (if any).
    void addListener(std::function<void(const Value&)> callback);
    /// Drops the C++ callbacks (authored bindings stay, as they are scene data).
    void removeAllListeners() { callbacks_.clear(); }
    std::size_t bindingCount() const { return targets.size(); }

    /// Calls every binding in order. With `value` (a drop-down's new index) every method gets
    /// that instead of its authored argument. `where` names the event in error lines.
    void invoke(Runtime& runtime, const std::string& where, const Value* value = nullptr) const;
    /// Logs an error for every binding that cannot be called (missing target or method, an
    /// argument that does not fit); true when all are fine.
    bool check(Runtime& runtime, const std::string& where, bool valueGiven) const;

  private:
    bool argumentFor(Runtime& runtime, std::size_t i, const MethodInfo& method, Value& out,
                     std::string& problem) const;
    std::vector<std::function<void(const Value&)>> callbacks_;
};

/// Registers `prefix`Targets and `prefix`Methods (and, with `withArgs`, `prefix`Args,
/// `prefix`AssetArgs, `prefix`ObjectArgs) as fields of T backed by the event `member`.
template <class T, class C>
void eventFields(Reflect<T>& reflect, const std::string& prefix, UiEvent C::*member,
                 bool withArgs) {
    auto add = [&](const std::string& suffix, auto UiEvent::*list) {
        using L = std::remove_reference_t<decltype(std::declval<UiEvent&>().*list)>;
        FieldInfo f;
        f.name = prefix + suffix;
        f.type = FieldTraits<L>::type();
        f.get = [member, list](const Component* c) {
            return FieldTraits<L>::get(static_cast<const T*>(c)->*member.*list);
        };
        f.set = [member, list](Component* c, const Value& v) {
            return FieldTraits<L>::set(static_cast<T*>(c)->*member.*list, v);
        };
        reflect.info().fields.push_back(std::move(f));
    };
    add("Targets", &UiEvent::targets);
    add("Methods", &UiEvent::methods);
    if (withArgs) {
        add("Args", &UiEvent::args);
        add("AssetArgs", &UiEvent::assetArgs);
        add("ObjectArgs", &UiEvent::objectArgs);
    }
}

}  // namespace eng
