/*
 * Builds the steps an input script is made of and checks as much of them as it can before the game
 * runs. A parser from stepTable() refuses unknown keys with onlyKeys, reads its fields through the
 * need... helpers and copies the checked values into a function that actionStep wraps as a Step.
 * Whatever depends on the running game, such as objects, component types, methods and field types,
 * is looked up by name when the step plays, through the StepContext it is given. Steps such as
 * wait and key move the game on by calling frame(), while set, call, axis and expect do not. A
 * failure is returned as an Error whose text says what was expected or what is missing.
 */
#include "player/Steps.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/DataFile.h"
#include "engine/core/Runtime.h"
#include "engine/data/ValueJson.h"
#include "kits/Kits.h"
#include "player/AimSteps.h"
#include "player/Dump.h"

namespace player {

using eng::Error;
using eng::Status;
using nlohmann::json;
using StepResult = eng::Result<std::unique_ptr<Step>>;

namespace {

// ---------------------------------------------------------------- checking the JSON

std::string describe(const json& j) {
    return eng::jsonExcerpt(j);
}

// Gives wrong values a common wording, for example: field "mouse": expected a button: 0, 1 or 2,
// found, and then an excerpt of the value.
Error expected(std::string_view field, std::string_view what, const json& found) {
    return Error{"field \"" + std::string(field) + "\": expected " + std::string(what) +
                 ", found " + describe(found)};
}

Error missing(std::string_view field, std::string_view what) {
    return Error{"field \"" + std::string(field) + "\" (" + std::string(what) + ") is missing"};
}

// The result is never empty. needComponentPath, needObjectPath and findTarget rely on this when
// they look at the first character without a test of their own.
eng::Result<std::string> needString(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end()) return missing(key, "a string");
    if (!it->is_string() || it->get<std::string>().empty()) {
        return expected(key, "a non-empty string", *it);
    }
    return it->get<std::string>();
}

/// Seconds a step plays for: from 0 to a day.
eng::Result<double> needSeconds(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end()) return missing(key, "seconds");
    // Zero is accepted: a wait of 0 plays no frame, while until still plays one. The upper limit
    // bounds the frame count; a day at the smallest dt of 0.0001 is about 864 million frames.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
        it->get<double>() > kMaxStepSeconds) {
        return expected(key, "seconds from 0 to 86400", *it);
    }
    return it->get<double>();
}

// Only the shape is checked. A point outside the screen is accepted, since the screen size is not
// known to the parser.
eng::Result<glm::vec2> needPoint(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end()) return missing(key, "[x, y] in screen pixels");
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        return expected(key, "[x, y] in screen pixels", *it);
    }
    return glm::vec2((*it)[0].get<float>(), (*it)[1].get<float>());
}

eng::Result<glm::vec3> needVec3(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end()) return missing(key, "[x, y, z]");
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        return expected(key, "[x, y, z]", *it);
    }
    return glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

/// The "down": true / "up": true pair of button and key steps; true for down.
eng::Result<bool> needPress(const json& step) {
    const bool hasDown = step.contains("down"), hasUp = step.contains("up");
    // Equal flags mean that both keys are present or neither is, and either way the direction is
    // unclear.
    if (hasDown == hasUp) return Error{"give exactly one of \"down\": true and \"up\": true"};
    const char* key = hasDown ? "down" : "up";
    // Only a literal true passes. "down": false is refused instead of being taken for a release.
    if (step[key] != true) return expected(key, "true", step[key]);
    return hasDown;
}

/// A reference to a component as the steps write it: "/path/to/object:Type".
eng::Result<std::string> needComponentPath(const json& object, std::string_view key) {
    auto text = needString(object, key);
    if (!text) return text;
    const std::string& s = text.value();
    // Splits at the last colon. In "/Lamp:Blinker" it sits at index 5 and the type name starts at
    // 6; "/Lamp:" is refused because nothing follows the colon.
    const auto colon = s.rfind(':');
    if (s.front() != '/' || colon == std::string::npos || colon + 1 == s.size()) {
        return expected(key, "a component path such as \"/Lamp:Blinker\"", object[key]);
    }
    return text;
}

eng::Result<std::string> needObjectPath(const json& object, std::string_view key) {
    auto text = needString(object, key);
    if (!text) return text;
    // A colon would make this a component path, so it is refused and the two kinds of path cannot
    // be confused.
    if (text.value().front() != '/' || text.value().find(':') != std::string::npos) {
        return expected(key, "an object path such as \"/Lamp/bulb\"", object[key]);
    }
    return text;
}

eng::Result<std::string> needStaticName(const json& object, std::string_view key) {
    auto text = needString(object, key);
    if (!text) return text;
    // The last dot separates type and field. Both sides must have text, so ".blinks" and
    // "Blinker." are refused; whether the field exists is found out when the step plays.
    const auto dot = text.value().rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.value().size()) {
        return expected(key, "\"Type.field\"", object[key]);
    }
    return text;
}

// ---------------------------------------------------------------- finding things in play

eng::Result<eng::GameObject*> findObject(eng::Runtime& rt, const std::string& path) {
    // Inactive objects too: an expect on a switched-off object is the usual case.
    eng::GameObject* object = rt.find(path, true);
    if (!object) return Error{"no object at " + path};
    return object;
}

// Expects a reference that needComponentPath has accepted, so the colon is there: "/Lamp:Blinker"
// becomes "/Lamp" and "Blinker". The type is looked up before the object, so a misspelt type is
// reported as unknown and not as missing from the object.
eng::Result<eng::Component*> findComponent(eng::Runtime& rt, const std::string& reference) {
    const auto colon = reference.rfind(':');
    const std::string path = reference.substr(0, colon);
    const std::string typeName = reference.substr(colon + 1);
    const eng::TypeInfo* type = rt.types().find(typeName);
    if (!type || type->isAsset) return Error{"unknown component type \"" + typeName + "\""};
    auto object = findObject(rt, path);
    if (!object) return Error{object.error()};
    // The transform has its own accessor on the object, so that type is taken from there and the
    // others through getComponent.
    eng::Component* c = type == rt.types().of<eng::Transform>()
                            ? &object.value()->transform()
                            : object.value()->getComponent(*type);
    if (!c) return Error{path + " has no " + typeName};
    return c;
}

/// What "on" names: a component path ("/Lamp:Blinker") or a type, the first active
/// component of that type.
eng::Result<eng::Component*> findTarget(eng::Runtime& rt, const std::string& on) {
    // A path also reaches inactive objects, whereas a bare type name finds only active ones. A
    // step aimed at a component of a switched-off object therefore has to use the path. The text
    // must not be empty.
    if (on.front() == '/') return findComponent(rt, on);
    const eng::TypeInfo* type = rt.types().find(on);
    if (!type || type->isAsset || type->isRecord) {
        return Error{"unknown component type \"" + on + "\""};
    }
    eng::Component* target = rt.findObjectOfType(*type);
    if (!target) return Error{"no active object has a " + on};
    return target;
}

/// The component a set or expect step reads: "path" (a component path) or "on" (as call's).
eng::Result<std::string> needComponent(const json& object) {
    // Equal results mean both keys or neither. Either key ends up as one string that findTarget
    // understands, so callers need not know which was used.
    if (object.contains("path") == object.contains("on")) {
        return Error{"give the component as \"path\" (\"/Lamp:Blinker\") or \"on\" (a type)"};
    }
    if (object.contains("path")) return needComponentPath(object, "path");
    auto on = needString(object, "on");
    if (!on) return on;
    // "on" may hold a path as well; a leading slash tells the two apart and brings in the stricter
    // path check.
    if (on.value().front() == '/') return needComponentPath(object, "on");
    return on;
}

// Needs the running game because references in the JSON are resolved against live objects. That is
// why value conversion errors appear when a step plays and not when the script is read.
eng::Result<eng::Value> convert(eng::Runtime& rt, const json& value, const eng::FieldType& type) {
    return eng::data::valueFromJson(value, type, rt.types(), eng::data::liveResolver(rt));
}

/// Numbers compare within this unless a step gives "within".
constexpr double kNear = 1e-4;

// Both sides are JSON, so one comparison serves names, numbers, flags and lists. The message shows
// both values, for example: /Lamp:Blinker.interval is 2.0, expected 1.0.
Status compare(const std::string& what, const json& actual, const json& want,
               double tolerance = kNear) {
    if (eng::data::jsonNear(actual, want, tolerance)) return eng::okStatus();
    return Error{what + " is " + actual.dump() + ", expected " + want.dump()};
}

// ---------------------------------------------------------------- step kinds

StepResult action(std::function<Status(StepContext&)> a) {
    return actionStep(std::move(a));
}

/// Input steps queue their event and then play the one frame that sees it.
StepResult inputFrame(std::function<void(eng::Input&)> queue) {
    return action([queue = std::move(queue)](StepContext& run) {
        queue(run.runtime().input());
        run.frame();
        return eng::okStatus();
    });
}

StepResult parseWait(const json& step) {
    if (auto s = onlyKeys(step, {"wait"}); !s) return Error{s.error()};
    auto seconds = needSeconds(step, "wait");
    if (!seconds) return Error{seconds.error()};
    return action([seconds = seconds.value()](StepContext& run) {
        // Rounds to the nearest frame. One second at a dt of 0.0166667 is 59.9999 frames and plays
        // 60, where cutting off the fraction would play 59. A wait shorter than half a frame plays
        // none.
        const long long frames = std::llround(seconds / run.dt());
        for (long long i = 0; i < frames; ++i) run.frame();
        return eng::okStatus();
    });
}

StepResult parseFrames(const json& step) {
    if (auto s = onlyKeys(step, {"frames"}); !s) return Error{s.error()};
    const json& n = step["frames"];
    // The number must be written as an integer, so 3.0 is refused. Zero is allowed and plays
    // nothing.
    if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > kMaxStepFrames) {
        return expected("frames", "a whole number from 0 to 10000000", n);
    }
    return action([frames = n.get<long long>()](StepContext& run) {
        for (long long i = 0; i < frames; ++i) run.frame();
        return eng::okStatus();
    });
}

// The form of "at" decides what is built: a string aims at a target, a missing "at" reuses the
// place where finger 0 is, and a pair of numbers is a fixed screen point. The order of the tests
// matters, because needPoint at the end would refuse the first two.
StepResult parseTouch(const json& step) {
    if (auto s = onlyKeys(step, {"touch", "at"}); !s) return Error{s.error()};
    static const std::map<std::string, eng::TouchPhase, std::less<>> phases = {
        {"began", eng::TouchPhase::Began},
        {"moved", eng::TouchPhase::Moved},
        {"stationary", eng::TouchPhase::Stationary},
        {"ended", eng::TouchPhase::Ended},
    };
    const json& phase = step["touch"];
    // A phase that is not a string takes the same path as an unknown name, so both get the same
    // message.
    const auto it = phase.is_string() ? phases.find(phase.get<std::string>()) : phases.end();
    if (it == phases.end()) {
        return expected("touch", "\"began\", \"moved\", \"stationary\" or \"ended\"", phase);
    }
    if (step.contains("at") && step["at"].is_string()) {
        // Aimed at an object or UI element: its screen point is found when the step plays.
        auto target = needString(step, "at");
        if (!target) return Error{target.error()};
        return action([phase = it->second, target = target.value()](StepContext& run) {
            return touchFrame(run, target, phase);
        });
    }
    // "began" is left out because no finger is down yet whose place could be reused. Without "at"
    // it goes on to needPoint, which reports the field as missing.
    if (!step.contains("at") && it->second != eng::TouchPhase::Began) {
        // Where finger 0 is down now: a release whose button has hidden itself meanwhile.
        return action([phase = it->second](StepContext& run) -> eng::Status {
            eng::Input& input = run.runtime().input();
            // Returns as soon as finger 0 has been handled, so the loop does not go on over
            // touches that the frame may have changed.
            for (const eng::Touch& t : input.touches()) {
                if (t.fingerId != 0) continue;
                input.queueTouch(0, phase, t.position);
                run.frame();
                return eng::okStatus();
            }
            return eng::Error{"no finger is down to touch \"" +
                              std::string(phase == eng::TouchPhase::Ended ? "ended" : "moved") +
                              "\" where it is"};
        });
    }
    auto at = needPoint(step, "at");
    if (!at) return Error{at.error()};
    return inputFrame([phase = it->second, at = at.value()](eng::Input& input) {
        input.queueTouch(0, phase, at);
    });
}

StepResult parseMouse(const json& step) {
    if (auto s = onlyKeys(step, {"mouse", "down", "up", "at"}); !s) return Error{s.error()};
    const json& button = step["mouse"];
    if (!button.is_number_integer() || button.get<long long>() < 0 || button.get<long long>() > 2) {
        return expected("mouse", "a button: 0, 1 or 2", button);
    }
    auto down = needPress(step);
    if (!down) return Error{down.error()};
    std::optional<glm::vec2> at;
    if (step.contains("at")) {
        auto p = needPoint(step, "at");
        if (!p) return Error{p.error()};
        at = p.value();
    }
    return inputFrame([button = button.get<int>(), down = down.value(), at](eng::Input& input) {
        // The pointer is moved before the button event is queued, so that the press or release
        // happens at the new place within the same frame. Without "at" no pointer event is queued.
        if (at) input.queuePointer(*at);
        input.queueMouseButton(button, down);
    });
}

StepResult parseKey(const json& step) {
    if (auto s = onlyKeys(step, {"key", "down", "up"}); !s) return Error{s.error()};
    auto name = needString(step, "key");
    if (!name) return Error{name.error()};
    auto down = needPress(step);
    if (!down) return Error{down.error()};
    // The key name is handed to the input as written; the parser only makes sure it is not empty.
    return inputFrame([name = name.value(), down = down.value()](eng::Input& input) {
        input.queueKey(name, down);
    });
}

StepResult parseAxis(const json& step) {
    if (auto s = onlyKeys(step, {"axis", "value"}); !s) return Error{s.error()};
    auto name = needString(step, "axis");
    if (!name) return Error{name.error()};
    if (!step.contains("value")) return missing("value", "a number");
    if (!step["value"].is_number()) return expected("value", "a number", step["value"]);
    // Sets the value without playing a frame, so several axes can be set before the next step that
    // moves the game on.
    return action([name = name.value(), value = step["value"].get<float>()](StepContext& run) {
        run.runtime().input().setAxis(name, value);
        return eng::okStatus();
    });
}

// Only the shape can be checked here. Whether the method exists and takes an argument depends on
// the type of the target, which is known once the step plays.
StepResult parseCall(const json& step) {
    if (auto s = onlyKeys(step, {"call", "on", "arg"}); !s) return Error{s.error()};
    auto method = needString(step, "call");
    if (!method) return Error{method.error()};
    auto on = needString(step, "on");
    if (!on) return Error{on.error()};
    if (on.value().front() == '/') {
        if (auto p = needComponentPath(step, "on"); !p) return Error{p.error()};
    }
    // The optional keeps a missing "arg" apart from "arg": null, which counts as an argument that
    // was given.
    std::optional<json> arg;
    if (step.contains("arg")) arg = step["arg"];
    return action([method = method.value(), on = on.value(), arg](StepContext& run) -> Status {
        eng::Runtime& rt = run.runtime();
        auto found = findTarget(rt, on);
        if (!found) return Error{found.error()};
        eng::Component* target = found.value();
        const eng::MethodInfo* m = target->type().findMethod(method);
        if (!m) return Error{target->type().name + " has no method \"" + method + "\""};
        eng::Value value;
        // A method without a parameter refuses an argument and one with a parameter insists on it,
        // so a mismatch is reported before anything is called. In the first case value keeps its
        // default and is passed along unused.
        if (m->argType.kind == eng::ValueKind::None) {
            if (arg) return Error{"\"" + method + "\" takes no argument"};
        } else {
            if (!arg) {
                return Error{"\"" + method + "\" takes an argument (" +
                             std::string(eng::toString(m->argType.kind)) + ")"};
            }
            auto v = convert(rt, *arg, m->argType);
            if (!v) return Error{"arg: " + v.error()};
            value = std::move(v.value());
        }
        if (!rt.callMethod(*target, method, value)) {
            return Error{"calling \"" + method + "\" failed (see the log)"};
        }
        return eng::okStatus();
    });
}

// The keys choose between three forms: "position" moves an object, "static" writes a static field,
// and anything else writes a field of a component. Each form has its own list of allowed keys, so
// mixing them is an error.
StepResult parseSet(const json& step) {
    if (auto s = onlyKeys(step, {"set"}); !s) return Error{s.error()};
    const json& set = step["set"];
    if (!set.is_object()) return expected("set", "an object", set);
    // Must come before the check for "value", which this form does not have.
    if (set.contains("position")) {
        // Places an object at a world position, as the dump gives it.
        if (auto s = onlyKeys(set, {"path", "position"}); !s) return Error{s.error()};
        auto path = needObjectPath(set, "path");
        if (!path) return Error{path.error()};
        auto at = needVec3(set, "position");
        if (!at) return Error{at.error()};
        return action([path = path.value(), at = at.value()](StepContext& run) -> Status {
            auto object = findObject(run.runtime(), path);
            if (!object) return Error{object.error()};
            object.value()->transform().setPosition(at);
            return eng::okStatus();
        });
    }
    if (!set.contains("value")) return missing("value", "the value to write");
    if (set.contains("static")) {
        if (auto s = onlyKeys(set, {"static", "value"}); !s) return Error{s.error()};
        auto name = needStaticName(set, "static");
        if (!name) return Error{name.error()};
        return action([name = name.value(), value = set["value"]](StepContext& run) -> Status {
            eng::Runtime& rt = run.runtime();
            const eng::FieldInfo* f = rt.types().findStatic(name);
            if (!f) return Error{"no static field " + name};
            auto v = convert(rt, value, f->type);
            if (!v) return Error{name + ": " + v.error()};
            // A static field belongs to no object, hence the null pointer.
            if (!f->set(nullptr, v.value())) return Error{name + ": the value does not fit"};
            return eng::okStatus();
        });
    }
    if (auto s = onlyKeys(set, {"path", "on", "field", "value"}); !s) return Error{s.error()};
    auto target = needComponent(set);
    if (!target) return Error{target.error()};
    auto field = needString(set, "field");
    if (!field) return Error{field.error()};
    return action([on = target.value(), field = field.value(),
                   value = set["value"]](StepContext& run) -> Status {
        eng::Runtime& rt = run.runtime();
        auto c = findTarget(rt, on);
        if (!c) return Error{c.error()};
        const eng::FieldInfo* f = c.value()->type().findField(field);
        // A static is refused even though the component's type may list it; it has to be written
        // through the "static" form.
        if (!f || f->isStatic) return Error{on + " has no field \"" + field + "\""};
        if (f->readOnly) return Error{on + "." + field + " is read-only"};
        // The field's declared type directs the conversion, so the field has to be found first.
        auto v = convert(rt, value, f->type);
        if (!v) return Error{on + "." + field + ": " + v.error()};
        if (!f->set(c.value(), v.value())) return Error{on + "." + field + ": does not fit"};
        return eng::okStatus();
    });
}

StepResult parseUntil(const json& step) {
    if (auto s = onlyKeys(step, {"until", "timeout"}); !s) return Error{s.error()};
    const json& want = step["until"];
    // An empty object would match the first event of any kind, so it is refused.
    if (!want.is_object() || want.empty()) {
        return expected("until", "an object of trace fields such as {\"text\": \"blink 2\"}", want);
    }
    auto timeout = needSeconds(step, "timeout");
    if (!timeout) return Error{timeout.error()};
    return action([want, timeout = timeout.value()](StepContext& run) -> Status {
        eng::Trace& trace = run.runtime().trace();
        bool seen = false;
        // The listener sees only events emitted while this step plays, not earlier ones. An event
        // matches when it has every wanted field with a near-equal value; its other fields do not
        // matter, so {"text": "blink 2"} ignores the event's kind.
        const int listener = trace.addListener([&](const json& event) {
            if (seen) return;
            for (auto it = want.begin(); it != want.end(); ++it) {
                const auto field = event.find(it.key());
                if (field == event.end() || !eng::data::jsonNear(*field, it.value())) return;
            }
            seen = true;
        });
        // At least one frame is played, even with a timeout of 0. With a dt of 0.5, a timeout of 2
        // gives 4 frames.
        const long long frames = std::max(1LL, std::llround(timeout / run.dt()));
        // The flag is tested between frames, so a frame in which the event appears is still played
        // to its end.
        for (long long i = 0; i < frames && !seen; ++i) run.frame();
        // The listener refers to local variables of this function, so it has to go before the
        // function returns, whether or not the event came.
        trace.removeListener(listener);
        if (seen) return eng::okStatus();
        return Error{"no trace event matched " + want.dump() + " within " + describe(timeout) +
                     " s (" + std::to_string(frames) + " frames)"};
    });
}

/// The preference's value as the script writes it, whatever type the store holds.
std::optional<json> prefsValue(const eng::Preferences& prefs, const std::string& key) {
    // An absent key gives an empty optional, which lets the expect step say that the key is
    // missing instead of reporting a wrong value.
    const auto value = prefs.get(key);
    if (!value) return std::nullopt;
    return std::visit([](const auto& v) { return json(v); }, *value);
}

/// The step's "within": how far numbers may be from the expected ones (a moving body's pose
/// after real physics); the default when not given.
eng::Result<double> needTolerance(const json& e) {
    if (!e.contains("within")) return kNear;
    const json& w = e["within"];
    // Zero is allowed. The test is written as a negated comparison so that a value which is not a
    // number would fail it as well.
    if (!w.is_number() || !(w.get<double>() >= 0.0) || !std::isfinite(w.get<double>())) {
        return Error{"field \"within\": expected a number 0 or above, found " + w.dump()};
    }
    return w.get<double>();
}

// The first key found in the order scene, prefs, static, field, enabled, exists picks the form; an
// object's state is what remains. Each form then refuses keys outside its own list, so {"scene":
// "A", "prefs": "b"} is an error and not a half-checked step.
StepResult parseExpect(const json& step) {
    if (auto s = onlyKeys(step, {"expect"}); !s) return Error{s.error()};
    const json& e = step["expect"];
    if (!e.is_object()) return expected("expect", "an object", e);

    if (e.contains("scene")) {
        if (auto s = onlyKeys(e, {"scene"}); !s) return Error{s.error()};
        auto name = needString(e, "scene");
        if (!name) return Error{name.error()};
        return action([name = name.value()](StepContext& run) {
            return compare("the active scene", run.runtime().activeScene().name(), name);
        });
    }
    if (e.contains("prefs")) {
        if (auto s = onlyKeys(e, {"prefs", "equals"}); !s) return Error{s.error()};
        auto key = needString(e, "prefs");
        if (!key) return Error{key.error()};
        if (!e.contains("equals")) return missing("equals", "the expected value");
        const json& want = e["equals"];
        // A script can store only numbers and strings as preferences, so another kind of expected
        // value is refused at once.
        if (!want.is_number() && !want.is_string()) {
            return expected("equals", "a number or a string", want);
        }
        return action([key = key.value(), want](StepContext& run) -> Status {
            auto actual = prefsValue(run.runtime().prefs(), key);
            if (!actual) return Error{"prefs has no key \"" + key + "\""};
            // Uses the default tolerance; "within" is not among the keys this form takes.
            return compare("prefs \"" + key + "\"", *actual, want);
        });
    }
    if (e.contains("static")) {
        if (auto s = onlyKeys(e, {"static", "equals"}); !s) return Error{s.error()};
        auto name = needStaticName(e, "static");
        if (!name) return Error{name.error()};
        if (!e.contains("equals")) return missing("equals", "the expected value");
        return action([name = name.value(), want = e["equals"]](StepContext& run) -> Status {
            const eng::FieldInfo* f = run.runtime().types().findStatic(name);
            if (!f) return Error{"no static field " + name};
            return compare(name, eng::data::valueToJson(f->get(nullptr)), want);
        });
    }
    // The remaining forms all concern an object or a component, so one of the two keys must be
    // there.
    if (!e.contains("path") && !e.contains("on")) {
        return Error{"give \"scene\", \"path\", \"on\", \"static\" or \"prefs\""};
    }
    if (e.contains("field")) {
        if (auto s = onlyKeys(e, {"path", "on", "field", "equals", "within"}); !s) {
            return Error{s.error()};
        }
        auto target = needComponent(e);
        if (!target) return Error{target.error()};
        auto field = needString(e, "field");
        if (!field) return Error{field.error()};
        if (!e.contains("equals")) return missing("equals", "the expected value");
        auto within = needTolerance(e);
        if (!within) return Error{within.error()};
        return action([on = target.value(), field = field.value(), want = e["equals"],
                       within = within.value()](StepContext& run) -> Status {
            auto c = findTarget(run.runtime(), on);
            if (!c) return Error{c.error()};
            // Read-only fields are accepted here, unlike in the set step, since the value is only
            // read.
            const eng::FieldInfo* f = c.value()->type().findField(field);
            if (!f || f->isStatic) return Error{on + " has no field \"" + field + "\""};
            return compare(on + "." + field, eng::data::valueToJson(f->get(c.value())), want,
                           within);
        });
    }
    if (e.contains("enabled")) {
        if (auto s = onlyKeys(e, {"path", "on", "enabled"}); !s) return Error{s.error()};
        auto target = needComponent(e);
        if (!target) return Error{target.error()};
        if (!e["enabled"].is_boolean()) return expected("enabled", "true or false", e["enabled"]);
        // Checks the component's enabled(), which is a separate question from the object's
        // "active" below.
        return action([on = target.value(), want = e["enabled"]](StepContext& run) -> Status {
            auto c = findTarget(run.runtime(), on);
            if (!c) return Error{c.error()};
            return compare(on + " enabled", c.value()->enabled(), want);
        });
    }
    if (e.contains("exists")) {
        if (auto s = onlyKeys(e, {"path", "exists"}); !s) return Error{s.error()};
        auto path = needObjectPath(e, "path");
        if (!path) return Error{path.error()};
        if (!e["exists"].is_boolean()) return expected("exists", "true or false", e["exists"]);
        return action([path = path.value(), want = e["exists"].get<bool>()](StepContext& run) {
            // findObject includes inactive objects, so switching an object off does not make it
            // count as gone. An error from the lookup is the expected outcome when "exists" is
            // false.
            const bool found = static_cast<bool>(findObject(run.runtime(), path));
            if (found == want) return eng::okStatus();
            return Status{Error{found ? path + " exists, expected none" : "no object at " + path}};
        });
    }
    // This form describes an object and not a component, so "on" is not allowed and "path" must
    // have no type after it.
    if (auto s = onlyKeys(e, {"path", "active", "activeInHierarchy", "tag", "position", "rotation",
                              "localPosition", "localRotation", "scale", "within"});
        !s) {
        return Error{s.error()};
    }
    auto path = needObjectPath(e, "path");
    if (!path) return Error{path.error()};
    auto within = needTolerance(e);
    if (!within) return Error{within.error()};
    // Each key is checked against the object's entry in the dump, so both read alike.
    json want = json::object();
    for (const char* key : {"active", "activeInHierarchy"}) {
        if (!e.contains(key)) continue;
        if (!e[key].is_boolean()) return expected(key, "true or false", e[key]);
        want[key] = e[key];
    }
    if (e.contains("tag")) {
        if (!e["tag"].is_string()) return expected("tag", "a string", e["tag"]);
        want["tag"] = e["tag"];
    }
    // These are checked for shape and then kept as the script wrote them, since the comparison is
    // made between JSON values.
    for (const char* key : {"position", "rotation", "localPosition", "localRotation", "scale"}) {
        if (!e.contains(key)) continue;
        const json& v = e[key];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
            !v[2].is_number()) {
            return expected(key, "[x, y, z]", v);
        }
        want[key] = v;
    }
    // A step with only a path, or a path and "within", would compare nothing and always hold, so
    // it is refused.
    if (want.empty()) {
        return Error{
            "give \"active\", \"activeInHierarchy\", \"tag\", a pose (\"position\", "
            "\"localPosition\", ...) or \"field\" and \"equals\""};
    }
    return action([path = path.value(), want, within = within.value()](StepContext& run) -> Status {
        auto object = findObject(run.runtime(), path);
        if (!object) return Error{object.error()};
        // One dump serves all comparisons, so they see the same moment. It is const and indexed by
        // the wanted keys, so a key added to the lists above must also be one that dumpObject
        // writes.
        const json dumped = dumpObject(*object.value());
        for (auto it = want.begin(); it != want.end(); ++it) {
            // The first difference ends the step; keys are compared in sorted order, not in the
            // order of the script.
            if (auto s = compare(path + " " + it.key(), dumped[it.key()], it.value(), within); !s) {
                return s;
            }
        }
        return eng::okStatus();
    });
}

StepResult parseKits(const json& step) {
    if (auto s = onlyKeys(step, {"kits"}); !s) return Error{s.error()};
    // Trying the settings on a throwaway set lets a bad one be refused while the script is read.
    // The kits of the run are looked up and configured when the step plays, and an error from that
    // makes the step fail.
    kits::Kits spare;
    if (auto s = spare.configure(step["kits"]); !s) return Error{"field \"kits\": " + s.error()};
    return action([settings = step["kits"]](StepContext& run) -> Status {
        kits::Kits* kits = kits::Kits::find(run.runtime());
        if (!kits) return Error{"this run has no kits"};
        return kits->configure(settings);
    });
}

StepResult parseShot(const json& step) {
    if (auto s = onlyKeys(step, {"shot"}); !s) return Error{s.error()};
    auto file = needString(step, "shot");
    if (!file) return Error{file.error()};
    // The ending is compared exactly, so "a.PNG" is refused.
    if (!file.value().ends_with(".png")) {
        return expected("shot", "a file name ending in .png", step["shot"]);
    }
    // Whether a picture can be drawn depends on the run: the context decides, and its error
    // becomes the step's.
    return action([file = file.value()](StepContext& run) { return run.shot(file); });
}

}  // namespace

namespace {
// Adapts a function to the Step interface. The function lives as long as the step and runs after
// the script's JSON has been destroyed, so it must hold copies of what it needs and no references
// into that JSON.
class ActionStep final : public Step {
  public:
    explicit ActionStep(std::function<Status(StepContext&)> action) : action_(std::move(action)) {}
    Status play(StepContext& run) override { return action_(run); }

  private:
    std::function<Status(StepContext&)> action_;
};
}  // namespace

StepResult actionStep(std::function<Status(StepContext&)> action) {
    return std::unique_ptr<Step>(std::make_unique<ActionStep>(std::move(action)));
}

// Reports the first key that is not allowed. The parsers call it before reading fields, so that a
// misspelt optional key such as "wihtin" is an error instead of being silently ignored.
Status onlyKeys(const json& object, std::initializer_list<std::string_view> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (!known) return Error{"unknown field \"" + it.key() + "\""};
    }
    return eng::okStatus();
}

const std::map<std::string, StepParser, std::less<>>& stepTable() {
    // Built once, on the first call, and constant from then on, so references to it stay valid.
    // Being sorted, it also gives the list of known steps in error messages a fixed order. A new
    // step kind needs its parser entered here.
    static const std::map<std::string, StepParser, std::less<>> table = [] {
        std::map<std::string, StepParser, std::less<>> t = {
            {"wait", parseWait},     {"frames", parseFrames}, {"touch", parseTouch},
            {"mouse", parseMouse},   {"key", parseKey},       {"axis", parseAxis},
            {"call", parseCall},     {"set", parseSet},       {"until", parseUntil},
            {"expect", parseExpect}, {"kits", parseKits},     {"shot", parseShot},
        };
        // Has to happen inside this function, while the map can still be changed.
        addAimSteps(t);
        return t;
    }();
    return table;
}

}  // namespace player
