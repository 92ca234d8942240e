// Text from outside the game (scene names, links, stored keys) as logs, traces and JSON files
// can carry it.
#pragma once

#include <string>
#include <string_view>

namespace eng {

/// Whether `text` is well-formed UTF-8, as JSON (and so every trace and file) requires.
bool isValidUtf8(std::string_view text);

/// `text` as it can stand inside quotes in a log line: newlines, control bytes, quotes and
/// backslashes escaped, broken UTF-8 shown as bytes.
std::string printable(std::string_view text);

}  // namespace eng
