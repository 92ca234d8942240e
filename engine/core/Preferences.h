// Preferences: the game's small persistent key-value store (int, float and string by key),
// kept in one JSON file that is replaced atomically on save (format: docs/preferences.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class Log;
class Trace;

class Preferences {
  public:
    /// An in-memory store bound to no file; log and trace must outlive it.
    Preferences(Log& log, Trace& trace);
    /// Saves pending changes (see save()).
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// Saves pending changes to the previous file, if any, then binds to `file` and replaces
    /// the contents with what it holds. A missing file gives an empty store (true). A corrupt
    /// file is moved aside to "<file>.corrupt-<UTC time>" and logged; the store starts empty
    /// (false). A file that exists but cannot be read is logged and left alone: the store
    /// then stays unbound so that saving never replaces it (false).
    bool open(const std::filesystem::path& file);
    /// The bound file, or empty when the store lives in memory only.
    const std::filesystem::path& file() const { return file_; }

    /// The value under `key`, or `fallback` when it is missing or holds another type.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string fallback = "") const;
    bool hasKey(std::string_view key) const;

    /// Stores a value (replacing one of any type) and emits trace "prefs" {"key", "value"}.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    /// Keys and strings must be valid UTF-8 (the file is JSON); others are refused and logged.
    void setString(std::string_view key, std::string_view value);
    /// Removes a key and emits trace "prefs" {"key", "deleted": true}; no-op when missing.
    void deleteKey(std::string_view key);
    /// deleteKey for every key.
    void deleteAll();

    /// Writes the file if bound and changed since the last good save; called by the runtime
    /// at the end of each frame that changed something. A failure is logged and the store
    /// stays dirty with every value kept in memory.
    void save();
    /// True when memory holds changes the file does not have yet.
    bool dirty() const { return dirty_; }
    /// Good saves so far: a platform whose files need flushing to lasting storage after each
    /// one (a web page's) watches it change.
    std::uint64_t saveCount() const { return saves_; }

    /// Where the game keeps its preferences: $SLIME_PREFS, else under $XDG_DATA_HOME (when
    /// absolute), else under $HOME/.local/share, else "prefs.json" in the working directory.
    static std::filesystem::path defaultPath();

    /// A stored value of whichever type it was written as.
    using Value = std::variant<int, float, std::string>;
    /// The value under `key` as stored, or empty when there is none (for tools and the runner).
    std::optional<Value> get(std::string_view key) const {
        const Value* v = find(key);
        return v ? std::optional<Value>(*v) : std::nullopt;
    }

  private:
    void set(std::string_view key, Value value);
    const Value* find(std::string_view key) const;
    void removeStaleTemporaries();
    void setAside(const std::string& problem);

    Log& log_;
    Trace& trace_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::uint64_t saves_ = 0;
};

}  // namespace eng
