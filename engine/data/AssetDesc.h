// Reads the parameters of a procedural asset description ({"type": "Mesh", ...}) with range
// checks, so a broken file is refused at load time with a message naming file, key and field.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace eng::data {

/// Typed, checked access to one JSON description. Each getter returns the fallback when the
/// key is absent, and on a bad value records the first error and returns the fallback too;
/// finish() then reports that error, or the first key that no getter asked for.
class AssetDesc {
  public:
    /// `where` names the description for messages ("scenes/a.json, asset pink").
    AssetDesc(const nlohmann::json& desc, std::string where);

    bool has(std::string_view key) const { return json_.is_object() && json_.contains(key); }
    float number(std::string_view key, float fallback, float min, float max);
    int integer(std::string_view key, int fallback, int min, int max);
    bool boolean(std::string_view key, bool fallback);
    std::string text(std::string_view key, std::string fallback);
    /// One of `options`; anything else is an error listing them.
    std::string choice(std::string_view key, std::string fallback,
                       std::initializer_list<std::string_view> options);
    Color color(std::string_view key, Color fallback);
    glm::vec2 vec2(std::string_view key, glm::vec2 fallback, float min, float max);
    glm::vec3 vec3(std::string_view key, glm::vec3 fallback, float min, float max);
    /// The value at `key` as it stands (null when absent), for a nested description that the
    /// caller checks itself.
    const nlohmann::json* raw(std::string_view key) { return get(key); }
    /// The array at `key` (null when absent or not a list; the latter is an error).
    const nlohmann::json* list(std::string_view key);

    /// Records an error about `key` found by the caller (a rule across several fields).
    void fail(std::string_view key, const std::string& message);
    const std::string& where() const { return where_; }
    /// The first error, else an error for the first unknown key, else ok.
    Status finish() const;

  private:
    const nlohmann::json* get(std::string_view key);
    void failAt(std::string_view key, const std::string& expected, const nlohmann::json& found);

    const nlohmann::json& json_;
    std::string where_;
    std::set<std::string, std::less<>> read_;
    std::string error_;
};

/// "#rrggbb[aa]" or [r, g, b(, a)] in 0..1, as scene files write colours.
Result<Color> parseColor(const nlohmann::json& j);

}  // namespace eng::data
