/*
 * Splits a page's query string at each ampersand, decodes the values of the keys it knows and
 * checks each one before storing it in a PageOptions. parsePageQuery runs the loop, decode turns a
 * form-encoded value into bytes with the help of hexDigit, and shown prepares the raw text for an
 * error. A bad value adds an error and the loop goes on, so one mistake does not cost the other
 * parameters. When a key comes twice, the last good value wins: frameTime=0.02&frameTime=9 keeps
 * 0.02 and reports the 9.
 */
#include "player/platform/PageOptions.h"

#include <cmath>
#include <cstdlib>

namespace player::platform {

namespace {

// The value 0 to 15 of a hex digit in either case, or -1, which decode tests for since 0 is a real
// digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// A form-encoded part ('+' a space, %XX a byte); empty when a % is not followed by two hex
/// digits.
std::optional<std::string> decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Both digits must lie inside the text: %4 has size 2, so 0 + 2 >= 2 fails it, while
            // %41 has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For %41 this is 4 * 16 + 1 = 65, the letter A. Bytes are added as they come, with no
            // check that they form valid UTF-8.
            out += char(hi * 16 + lo);
            // Skips the two digits; the loop's own increment skips the percent sign.
            i += 2;
        }
    }
    return out;
}

/// Shown in an error as it was given, cut short so a long address cannot flood the console.
std::string shown(std::string_view text) {
    constexpr std::size_t kMax = 40;
    // The limit counts bytes of the raw text, and the dots come on top: 41 bytes in give 43 out.
    return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

}  // namespace

PageOptions parsePageQuery(std::string_view query, std::vector<std::string>& errors) {
    PageOptions options;
    if (query.starts_with('?')) query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        // Moves on before the part is looked at, so each continue below still makes progress. A
        // trailing ampersand leaves an empty rest, which ends the loop.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;
        // Only the first equals sign splits, so scene=a=b asks for the scene a=b. A key without
        // one gets an empty value, which all three options reject.
        const std::size_t eq = part.find('=');
        const std::string_view key = part.substr(0, eq);
        const std::string_view raw =
            eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
        // Keys are compared as written, without decoding, and before the value is decoded, so a
        // malformed value under a foreign name raises no error here.
        if (key != "frameTime" && key != "manual" && key != "scene") continue;
        const auto bad = [&](const std::string& why) {
            errors.push_back("URL parameter " + std::string(key) + "=" + shown(raw) + ": " + why +
                             "; ignored");
        };
        const std::optional<std::string> value = decode(raw);
        if (!value) {
            bad("a % is not followed by two hex digits");
            continue;
        }
        if (key == "frameTime") {
            const char* begin = value->c_str();
            char* end = nullptr;
            // Plain decimals only: strtof would also take spaces, hex and "inf".
            const bool plain = value->find_first_not_of("0123456789.eE-") == std::string::npos;
            // Text that fails the plain test, or is empty, leaves end null, so the next check
            // rejects it. That check also catches a number followed by leftovers, such as 1e or
            // 0.02.5, and a value like 1e99 that overflows to infinity.
            const float s = plain && !value->empty() ? std::strtof(begin, &end) : NAN;
            if (end != begin + value->size() || !std::isfinite(s)) {
                // A minus sign passes the character test so that exponents such as 2e-2 work; a
                // negative time therefore parses and is turned down by the range check instead.
                bad("not a number of seconds");
            } else if (!(s > 0.0f && s <= kMaxPageFrameTime)) {
                bad("a frame time must be more than 0 and at most 0.1 seconds");
            } else {
                options.frameTime = s;
            }
        } else if (key == "manual") {
            if (*value == "1" || *value == "0") {
                options.manual = *value == "1";
            } else {
                bad("1 steps only when asked, 0 on its own");
            }
        } else if (value->empty()) {
            // An empty name is refused rather than stored, so it cannot wipe out a scene named
            // earlier in the address. Whether a named scene exists is not checked here.
            bad("no scene name");
        } else {
            options.scene = *value;
        }
    }
    return options;
}

}  // namespace player::platform
