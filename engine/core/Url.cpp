/*
 * Screens a link byte by byte, then for UTF-8 and scheme, before openURL passes a copy to the
 * installed opener. Refusals and failed starts are logged as errors. A link that passes is traced
 * and logged before the opener is looked at, so a run without one still records the request.
 */
#include "engine/core/Url.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {

bool isControlOrSpace(unsigned char c) {
    return c <= 0x20 || c == 0x7f;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// Only web links: other schemes (javascript:, file:, custom handlers) can run or expose
// things on the player's machine, and whitespace or control bytes have no place in a link.
bool isWebLink(std::string_view url) {
    for (unsigned char c : url) {
        if (isControlOrSpace(c)) return false;
    }
    if (!isValidUtf8(url)) return false;
    for (std::string_view prefix : {"http://", "https://"}) {
        if (startsWithNoCase(url, prefix)) return url.size() > prefix.size();
    }
    return false;
}

bool RecordingUrlOpener::open(const std::string& url) {
    urls_.push_back(url);
    return true;
}

Application::Application(Log& log, Trace& trace) : log_(log), trace_(trace) {}

bool Application::openURL(std::string_view url) {
    if (!isWebLink(url)) {
        // Goes through printable because a refused string may hold control bytes or broken UTF-8.
        log_.error("Refused to open URL \"" + printable(url) +
                   "\": only http and https links are opened");
        return false;
    }
    std::string text(url);
    trace_.emit("url", {{"url", text}});
    log_.info("Opening URL " + text);
    if (!opener_) return false;
    if (!opener_->open(text)) {
        log_.error("Could not open URL " + text + ": the system could not start a handler");
        return false;
    }
    return true;
}

}  // namespace eng
