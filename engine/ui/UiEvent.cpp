#include "engine/ui/UiEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/ValueJson.h"

namespace eng {

void UiEvent::addListener(Component& target, std::string method, const Value& arg) {
    const std::size_t i = targets.size();
    targets.emplace_back(target);
    methods.push_back(std::move(method));
    auto grow = [i](auto& list) {
        if (list.size() <= i) list.resize(i + 1);
    };
    if (const auto* asset = arg.as<std::shared_ptr<Asset>>()) {
        grow(assetArgs);
        assetArgs[i] = *asset;
    } else if (const auto* object = arg.as<Object*>()) {
        grow(objectArgs);
        objectArgs[i] = *object;
    } else if (arg.kind() != ValueKind::None) {
        grow(args);
        const auto* text = arg.as<std::string>();
        args[i] = text ? *text : data::valueToJson(arg).dump();
    }
}

void UiEvent::addListener(std::function<void(const Value&)> callback) {
    callbacks_.push_back(std::move(callback));
}

bool UiEvent::argumentFor(Runtime& runtime, std::size_t i, const MethodInfo& method, Value& out,
                          std::string& problem) const {
    const FieldType& type = method.argType;
    switch (type.kind) {
        case ValueKind::None:
            out = {};
            return true;
        case ValueKind::Asset:
            out = Value(i < assetArgs.size() ? assetArgs[i] : std::shared_ptr<Asset>());
            return true;
        case ValueKind::Object:
            out =
                Value(i < objectArgs.size() ? objectArgs[i].get() : static_cast<Object*>(nullptr));
            return true;
        case ValueKind::String:
            out = Value(i < args.size() ? args[i] : std::string());
            return true;
        default:
            break;
    }
    const std::string text = i < args.size() ? args[i] : std::string();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error&) {
        problem = "argument \"" + text + "\" is not a " + std::string(toString(type.kind));
        return false;
    }
    auto v = data::valueFromJson(j, type, runtime.types(), data::RefResolver{});
    if (!v) {
        problem = "argument \"" + text + "\": " + v.error();
        return false;
    }
    out = std::move(v.value());
    return true;
}

bool UiEvent::check(Runtime& runtime, const std::string& where, bool valueGiven) const {
    bool ok = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string at = where + " " + std::to_string(i);
        Component* target = targets[i].get();
        if (!target) {
            runtime.log().error(at + ": no target");
            ok = false;
            continue;
        }
        const std::string method = i < methods.size() ? methods[i] : std::string();
        const MethodInfo* m = target->type().findMethod(method);
        if (!m) {
            runtime.log().error(at + ": " + target->type().name + " has no method \"" + method +
                                "\"");
            ok = false;
            continue;
        }
        Value arg;
        std::string problem;
        if (!valueGiven && !argumentFor(runtime, i, *m, arg, problem)) {
            runtime.log().error(at + ", method " + method + ": " + problem);
            ok = false;
        }
    }
    return ok;
}

void UiEvent::invoke(Runtime& runtime, const std::string& where, const Value* value) const {
    // A copy: a bound method may change this very event, or destroy its owner.
    const UiEvent snapshot = *this;
    for (std::size_t i = 0; i < snapshot.targets.size(); ++i) {
        Component* target = snapshot.targets[i].get();
        if (!target) {
            runtime.log().error(where + " " + std::to_string(i) + ": the target is gone");
            continue;
        }
        const std::string method =
            i < snapshot.methods.size() ? snapshot.methods[i] : std::string();
        const MethodInfo* m = target->type().findMethod(method);
        if (!m) {
            runtime.callMethod(*target, method);  // logs the unknown name
            continue;
        }
        Value arg;
        std::string problem;
        if (value) {
            arg = *value;
        } else if (!snapshot.argumentFor(runtime, i, *m, arg, problem)) {
            runtime.log().error(where + " " + std::to_string(i) + ", method " + method + ": " +
                                problem);
            continue;
        }
        runtime.callMethod(*target, method, arg);
    }
    for (const auto& cb : snapshot.callbacks_) cb(value ? *value : Value{});
}

}  // namespace eng
