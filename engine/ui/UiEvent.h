// UiEvent: the calls a button or drop-down makes, each a method of a component by name with an
// optional argument. A scene file writes them as a list of bindings:
//   "onClick": [{"target": "/Canvas/Play:selectionScene", "method": "selection", "arg":
//   "RollSlime"}]
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"

namespace eng {

class Runtime;

/// One call of an event: `method` of `target`, with `arg`.
struct UiBinding {
    Ref<Component> target;
    std::string method;
    /// Read by the kind the method takes: a number, text, [x, y, z], a colour, or
    /// {"object": "/path"} / {"asset": "name"} in files. Text is read as the method's kind
    /// when it takes something else ("3" for an int). None: no argument.
    Value arg;

    static void reflect(Reflect<UiBinding>& r);
};

class UiEvent {
  public:
    std::vector<UiBinding> bindings;

    /// Adds a binding from code.
    void addListener(Component& target, std::string method, const Value& arg = {});
    /// Adds a C++ callback, run after the bindings with the event's value (if any).
    void addListener(std::function<void(const Value&)> callback);
    /// Drops the C++ callbacks (authored bindings stay, as they are scene data).
    void removeAllListeners() { callbacks_.clear(); }
    std::size_t bindingCount() const { return bindings.size(); }

    /// Calls every binding in order. With `value` (a drop-down's new index) every method gets
    /// that instead of its authored argument. `where` names the event in error lines.
    void invoke(Runtime& runtime, const std::string& where, const Value* value = nullptr) const;
    /// Logs an error for every binding that cannot be called (missing target or method, an
    /// argument that does not fit); true when all are fine.
    bool check(Runtime& runtime, const std::string& where, bool valueGiven) const;

  private:
    std::vector<std::function<void(const Value&)>> callbacks_;
};

/// The argument `binding` passes to `method`, or false with the reason in `problem`.
bool bindingArgument(Runtime& runtime, const UiBinding& binding, const MethodInfo& method,
                     Value& out, std::string& problem);

/// Reads the older form of the events `names` in a file entry (parallel lists NAMETargets,
/// NAMEMethods, NAMEArgs, NAMEAssetArgs, NAMEObjectArgs) as today's list of bindings.
/// Returns an error message, or empty.
std::string upgradeEventKeys(nlohmann::json& entry, std::initializer_list<std::string_view> names);

template <>
struct FieldTraits<UiEvent> {
    using List = FieldTraits<std::vector<UiBinding>>;
    static FieldType type(const TypeRegistry& registry) { return List::type(registry); }
    static Value get(const UiEvent& e, const FieldType& t) { return List::get(e.bindings, t); }
    static bool set(UiEvent& e, const Value& v, const FieldType& t) {
        return List::set(e.bindings, v, t);
    }
};

}  // namespace eng
