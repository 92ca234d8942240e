#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

std::string_view toString(LogLevel level) {
    return level == LogLevel::Info ? "info" : "error";
}

int Log::addSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::write(LogLevel level, std::string_view text) {
    // One entry is one line, whatever text from data it quotes: a newline in a name from a
    // file must not make up a line of its own.
    std::string escaped;
    if (std::any_of(text.begin(), text.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
        for (unsigned char c : text) {
            if (c == '\n') {
                escaped += "\\n";
            } else if (c < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                escaped += hex;
            } else {
                escaped += static_cast<char>(c);
            }
        }
        text = escaped;
    }
    // A sink may add or remove sinks (a test recorder going out of scope): walk by index.
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
        auto sink = sinks_[i].sink;
        sink(level, text);
    }
}

Log::Sink Log::stderrSink() {
    return [](LogLevel level, std::string_view text) {
        std::fprintf(stderr, "[%s] %.*s\n", toString(level).data(), static_cast<int>(text.size()),
                     text.data());
    };
}

LogRecorder::LogRecorder(Log& log)
    : log_(log), id_(log.addSink([this](LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      })) {}

LogRecorder::~LogRecorder() {
    log_.removeSink(id_);
}

bool LogRecorder::contains(std::string_view text, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

bool LogRecorder::containsError(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos;
    });
}

}  // namespace eng
