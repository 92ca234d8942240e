#include "engine/core/Text.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace eng {

bool isValidUtf8(std::string_view text) {
    // The library's own check is the one its writer applies, so asking it keeps the two in
    // agreement.
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::string printable(std::string_view text) {
    // Non-ASCII text is shown as it is unless it is broken UTF-8, which is shown as bytes.
    bool escapeHigh = !isValidUtf8(text);
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7f || (escapeHigh && c >= 0x80)) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

}  // namespace eng
