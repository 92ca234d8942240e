/*
 * Looks up keys in one JSON description and converts each value after checking its kind and, for
 * numbers and vectors, its range. The typed getters go through get(), which notes the key in
 * read_, and a bad value goes through fail(), which keeps the first message in error_. The caller
 * can therefore read all its fields without testing each one, and must call finish() last, since a
 * key not asked for by then is reported as unknown. parseColor stands apart and works on a bare
 * JSON value.
 */
#include "engine/data/AssetDesc.h"

#include <cmath>

#include "engine/core/DataFile.h"

namespace eng::data {

using nlohmann::json;

namespace {

std::string shown(const json& j) {
    return jsonExcerpt(j);
}

std::string range(float min, float max) {
    // to_string writes six decimals: 0.500000 becomes 0.5, while 1.000000 loses its zeros and then
    // the bare point to give 1.
    auto f = [](float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return f(min) + " to " + f(max);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Result<Color> parseColor(const json& j) {
    const Error bad{
        "expected a colour (\"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a]), "
        "found " +
        shown(j)};
    // Alpha keeps this 1 when the input has only three channels.
    float c[4] = {1, 1, 1, 1};
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return bad;
        // i steps over the digit pairs after the '#', k over the channels. In "#ff8000" the pair
        // 80 is 8 * 16 + 0 = 128, so green is 128 / 255, about 0.502.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return bad;
            c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return bad;
    // List channels are taken as given, with no 0..1 check: [2, 0, 0] passes.
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return bad;
        c[i] = j[i].get<float>();
    }
    return Color{c[0], c[1], c[2], c[3]};
}

// Keeps a reference to desc, which must outlive this reader.
AssetDesc::AssetDesc(const json& desc, std::string where) : json_(desc), where_(std::move(where)) {
    // Counted as read from the start, or finish() would call it unknown whenever no getter asks
    // for it.
    read_.insert("type");
}

const json* AssetDesc::get(std::string_view key) {
    // Noted even when the key is absent or its value turns out bad: finish() needs to know only
    // what was asked for.
    read_.insert(std::string(key));
    if (!json_.is_object()) return nullptr;
    auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

void AssetDesc::fail(std::string_view key, const std::string& message) {
    if (error_.empty()) error_ = where_ + ", field " + std::string(key) + ": " + message;
}

void AssetDesc::failAt(std::string_view key, const std::string& expected, const json& found) {
    fail(key, "expected " + expected + ", found " + shown(found));
}

float AssetDesc::number(std::string_view key, float fallback, float min, float max) {
    const json* j = get(key);
    if (!j) return fallback;
    // isfinite is needed for NaN, which would slip past both range comparisons.
    if (!j->is_number() || !std::isfinite(j->get<double>()) || j->get<double>() < min ||
        j->get<double>() > max) {
        failAt(key, "a number from " + range(min, max), *j);
        return fallback;
    }
    return j->get<float>();
}

int AssetDesc::integer(std::string_view key, int fallback, int min, int max) {
    const json* j = get(key);
    if (!j) return fallback;
    // 3.0 counts as whole and 3.5 does not. The range test on the double comes before the cast, so
    // the result fits an int.
    const bool whole = j->is_number_integer() ||
                       (j->is_number_float() && std::floor(j->get<double>()) == j->get<double>());
    if (!whole || j->get<double>() < min || j->get<double>() > max) {
        failAt(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
               *j);
        return fallback;
    }
    return static_cast<int>(j->get<double>());
}

bool AssetDesc::boolean(std::string_view key, bool fallback) {
    const json* j = get(key);
    if (!j) return fallback;
    if (!j->is_boolean()) {
        failAt(key, "true or false", *j);
        return fallback;
    }
    return j->get<bool>();
}

std::string AssetDesc::text(std::string_view key, std::string fallback) {
    const json* j = get(key);
    if (!j) return fallback;
    if (!j->is_string()) {
        failAt(key, "a string", *j);
        return fallback;
    }
    return j->get<std::string>();
}

std::string AssetDesc::choice(std::string_view key, std::string fallback,
                              std::initializer_list<std::string_view> options) {
    const json* j = get(key);
    if (!j) return fallback;
    if (j->is_string()) {
        for (std::string_view o : options) {
            if (j->get<std::string>() == o) return std::string(o);
        }
    }
    // Reached by a value that is not a string as well as by an unlisted one.
    std::string list;
    for (std::string_view o : options)
        list += (list.empty() ? "\"" : ", \"") + std::string(o) + "\"";
    failAt(key, "one of " + list, *j);
    return fallback;
}

Color AssetDesc::color(std::string_view key, Color fallback) {
    const json* j = get(key);
    if (!j) return fallback;
    auto c = parseColor(*j);
    if (!c) {
        // Uses fail rather than failAt, since parseColor's message already says what was expected
        // and found.
        fail(key, c.error());
        return fallback;
    }
    return c.value();
}

glm::vec2 AssetDesc::vec2(std::string_view key, glm::vec2 fallback, float min, float max) {
    const json* j = get(key);
    if (!j) return fallback;
    if (j->is_array() && j->size() == 2 && (*j)[0].is_number() && (*j)[1].is_number()) {
        const glm::vec2 v((*j)[0].get<float>(), (*j)[1].get<float>());
        if (v.x >= min && v.x <= max && v.y >= min && v.y <= max) return v;
    }
    failAt(key, "[x, y], each from " + range(min, max), *j);
    return fallback;
}

glm::vec3 AssetDesc::vec3(std::string_view key, glm::vec3 fallback, float min, float max) {
    const json* j = get(key);
    if (!j) return fallback;
    if (j->is_array() && j->size() == 3 && (*j)[0].is_number() && (*j)[1].is_number() &&
        (*j)[2].is_number()) {
        const glm::vec3 v((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>());
        if (v.x >= min && v.x <= max && v.y >= min && v.y <= max && v.z >= min && v.z <= max) {
            return v;
        }
    }
    failAt(key, "[x, y, z], each from " + range(min, max), *j);
    return fallback;
}

const json* AssetDesc::list(std::string_view key) {
    const json* j = get(key);
    if (!j) return nullptr;
    if (!j->is_array()) {
        failAt(key, "a list", *j);
        return nullptr;
    }
    return j;
}

Status AssetDesc::finish() const {
    // A description that is not an object makes the getters fall back without an error, so its
    // shape is checked here, before its keys are walked.
    if (!error_.empty()) return Error{error_};
    if (!json_.is_object()) return Error{where_ + ": expected {\"type\": ..., ...}"};
    for (auto it = json_.begin(); it != json_.end(); ++it) {
        // Compares top-level keys only; what lies inside a value from raw() or list() is the
        // caller's to check.
        if (!read_.contains(it.key())) return Error{where_ + ": unknown field " + it.key()};
    }
    return okStatus();
}

}  // namespace eng::data
