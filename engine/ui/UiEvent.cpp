/*
 * Resolves a UI event's bindings to component methods by name and calls them. invoke() and check()
 * take the same path: the target handle, then findMethod(), then bindingArgument(); a binding that
 * fails is logged and the loop goes on to the next. bindingArgument() turns the authored value
 * into the kind the method takes. upgradeEventKeys() works on raw JSON instead, folding parallel
 * lists into a single list of bindings.
 */
#include "engine/ui/UiEvent.h"

#include <nlohmann/json.hpp>

#include "engine/core/DataFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/ValueJson.h"

namespace eng {

void UiBinding::reflect(Reflect<UiBinding>& r) {
    r.field("target", &UiBinding::target)
        .field("method", &UiBinding::method)
        .field("arg", &UiBinding::arg);
}

void UiEvent::addListener(Component& target, std::string method, const Value& arg) {
    bindings.push_back({Ref<Component>(target), std::move(method), arg});
}

void UiEvent::addListener(std::function<void(const Value&)> callback) {
    callbacks_.push_back(std::move(callback));
}

// Settles the argument in steps: a method without a parameter accepts None alone, a missing
// argument gets a default where its kind has one, a fitting value is passed on as it is, and the
// rest goes through JSON. On false, out is left untouched and problem holds the reason.
bool bindingArgument(Runtime& runtime, const UiBinding& binding, const MethodInfo& method,
                     Value& out, std::string& problem) {
    const FieldType& type = method.argType;
    const Value& arg = binding.arg;
    if (type.kind == ValueKind::None) {
        if (arg.kind() != ValueKind::None) {
            problem = "the method takes no argument";
            return false;
        }
        out = {};
        return true;
    }
    if (arg.kind() == ValueKind::None) {
        // No argument: text methods get "", references and assets nothing.
        switch (type.kind) {
            case ValueKind::String:
                out = Value(std::string());
                return true;
            case ValueKind::Object:
                out = Value(static_cast<Object*>(nullptr));
                return true;
            case ValueKind::Asset:
                out = Value(std::shared_ptr<Asset>());
                return true;
            // Kinds outside the three above get no default: an int method without an argument is
            // refused rather than called with 0.
            default:
                problem = "the method needs a " + std::string(toString(type.kind)) + " argument";
                return false;
        }
    }
    if (valueFits(arg, type)) {
        out = arg;
        return true;
    }
    // Anything else is read as a file would give it, so [1, 2, 3] fits a vector and the text
    // "3" an int.
    nlohmann::json j = data::valueToJson(arg);
    // Text is parsed as JSON in its own right: "3" becomes the number 3, while a bare word such as
    // abc does not parse and is refused.
    if (const auto* text = arg.as<std::string>()) {
        auto parsed = parseJson(*text, "");
        if (!parsed) {
            problem = "argument " + jsonExcerpt(nlohmann::json(*text)) + " is not a " +
                      std::string(toString(type.kind));
            return false;
        }
        j = std::move(parsed.value());
    }
    auto v = data::valueFromJson(j, type, runtime.types(), data::liveResolver(runtime));
    if (!v) {
        problem = "argument " + jsonExcerpt(data::valueToJson(arg)) + ": " + v.error();
        return false;
    }
    out = std::move(v.value());
    return true;
}

bool UiEvent::check(Runtime& runtime, const std::string& where, bool valueGiven) const {
    bool ok = true;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const std::string at = where + " " + std::to_string(i);
        const UiBinding& b = bindings[i];
        Component* target = b.target.get();
        if (!target) {
            runtime.log().error(at + ": no target");
            ok = false;
            continue;
        }
        const MethodInfo* m = target->type().findMethod(b.method);
        if (!m) {
            runtime.log().error(at + ": " + target->type().name + " has no method \"" + b.method +
                                "\"");
            ok = false;
            continue;
        }
        Value arg;
        std::string problem;
        // With valueGiven the authored argument goes unchecked, since invoke() passes the event's
        // value in its place.
        if (!valueGiven && !bindingArgument(runtime, b, *m, arg, problem)) {
            runtime.log().error(at + ", method " + b.method + ": " + problem);
            ok = false;
        }
    }
    return ok;
}

void UiEvent::invoke(Runtime& runtime, const std::string& where, const Value* value) const {
    // A copy: a bound method may change this very event, or destroy its owner.
    const UiEvent snapshot = *this;
    for (std::size_t i = 0; i < snapshot.bindings.size(); ++i) {
        const UiBinding& b = snapshot.bindings[i];
        // Looked up at the moment of the call, because an earlier binding in this loop may have
        // destroyed the target.
        Component* target = b.target.get();
        if (!target) {
            runtime.log().error(where + " " + std::to_string(i) + ": the target is gone");
            continue;
        }
        const MethodInfo* m = target->type().findMethod(b.method);
        if (!m) {
            runtime.callMethod(*target, b.method);  // logs the unknown name
            continue;
        }
        Value arg;
        std::string problem;
        if (value) {
            arg = *value;
        } else if (!bindingArgument(runtime, b, *m, arg, problem)) {
            runtime.log().error(where + " " + std::to_string(i) + ", method " + b.method + ": " +
                                problem);
            continue;
        }
        runtime.callMethod(*target, b.method, arg);
    }
    // Callbacks run even when bindings failed above, and get a None value when the event carries
    // none.
    for (const auto& cb : snapshot.callbacks_) cb(value ? *value : Value{});
}

// Handles each name on its own and skips those without older keys. On an error the failing name's
// keys stay as they were, though names before it may already be rewritten.
std::string upgradeEventKeys(nlohmann::json& entry, std::initializer_list<std::string_view> names) {
    using nlohmann::json;
    for (std::string_view name : names) {
        const std::string base(name);
        const std::string keys[] = {base + "Targets", base + "Methods", base + "Args",
                                    base + "AssetArgs", base + "ObjectArgs"};
        bool old = false;
        for (const auto& k : keys) old = old || entry.contains(k);
        if (!old) continue;
        if (entry.contains(base)) {
            return "field " + base + ": give the bindings either as " + base + " or as " + keys[0] +
                   " and " + keys[1] + ", not both";
        }
        // The longest list sets the number of bindings. Two targets with one method give two
        // bindings, the second with an empty method name.
        std::size_t count = 0;
        for (const auto& k : keys) {
            if (!entry.contains(k)) continue;
            if (!entry[k].is_array()) return "field " + k + ": expected a list";
            count = std::max(count, entry[k].size());
        }
        // Missing keys, short lists and explicit nulls all read as null, so the loop below needs
        // no length checks of its own.
        auto at = [&](const std::string& key, std::size_t i) -> json {
            if (!entry.contains(key) || i >= entry[key].size()) return nullptr;
            return entry[key][i];
        };
        json list = json::array();
        for (std::size_t i = 0; i < count; ++i) {
            json b = json::object();
            b["target"] = at(keys[0], i);
            b["method"] = at(keys[1], i).is_null() ? json("") : at(keys[1], i);
            // The old lists kept one argument kind each; an empty text meant no argument.
            if (json o = at(keys[4], i); !o.is_null()) {
                b["arg"] = json{{"object", o}};
            } else if (json a = at(keys[3], i); !a.is_null()) {
                b["arg"] = json{{"asset", a}};
            } else if (json t = at(keys[2], i); !t.is_null() && t != json("")) {
                b["arg"] = t;
            }
            list.push_back(std::move(b));
        }
        // The loop reads the lists through at(), so they can be erased only after it ends.
        for (const auto& k : keys) entry.erase(k);
        entry[base] = std::move(list);
    }
    return {};
}

}  // namespace eng
