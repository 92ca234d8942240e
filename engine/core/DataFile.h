// Reading data the game does not control (scene, prefab, resource and input-script files, the
// preferences): only regular files of a bounded size, JSON of a bounded depth, and messages
// that quote a bounded excerpt. Every reader of outside data goes through here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace eng {

/// Larger files are refused: no scene or script of the game comes near it.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;
/// Deeper JSON is refused, so that every reader can walk a document by recursion.
inline constexpr int kMaxJsonDepth = 64;

/// The whole content of `file`. A missing file, a folder, a FIFO, a device, a file larger than
/// `maxBytes` or a read error gives an error naming the file and what was wrong; nothing waits
/// on a writer or reads without bound. `missing` is set when the file does not exist.
Result<std::string> readDataFile(const std::filesystem::path& file,
                                 std::size_t maxBytes = kMaxDataFileBytes, bool* missing = nullptr);

/// Parses JSON text. Any error of the text (syntax, a number beyond the range of a double,
/// nesting deeper than `maxDepth`) gives "LABEL: not valid JSON: ..." with its place (without
/// "LABEL: " for an empty label).
Result<nlohmann::json> parseJson(std::string_view text, const std::string& label,
                                 int maxDepth = kMaxJsonDepth);

/// At most about `maxChars` characters of `j` as JSON, with "..." where it was cut; cheap for
/// any size of value.
std::string jsonExcerpt(const nlohmann::json& j, std::size_t maxChars = 40);

}  // namespace eng
