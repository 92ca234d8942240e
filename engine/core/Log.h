// Engine log: info and error lines fanned out to sinks (stderr, the runner's trace, tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

/// Name of a level as it appears in traces: "info" or "error".
std::string_view toString(LogLevel level);

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Adds a sink that receives every later line; returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// A sink that prints "[info] text" / "[error] text" lines to stderr.
    static Sink stderrSink();

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

/// Records every line it sees; for tests and for the runner's expectations.
class LogRecorder {
  public:
    explicit LogRecorder(Log& log);
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text, LogLevel level) const;
    bool containsError(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    Log& log_;
    int id_;
    std::vector<Line> lines_;
};

}  // namespace eng
