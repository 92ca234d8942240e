/*
 * Keeps typed key-value settings in memory and stores them as one versioned JSON file. open()
 * saves what the previous file is still owed, then loads the new one whole or not at all; a
 * corrupt file is renamed aside, and one that can't be read is left alone. The setters pass
 * through set(), which checks the text, emits a trace event and marks the store dirty only on a
 * real change. save() does nothing unless the store is dirty and has a file, and it replaces that
 * file in one step. An empty file_ means memory only.
 */
#include "engine/core/Preferences.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/BitCast.h"
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Trace.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// save() writes this number and readDocument() accepts no other, so after a change to it existing
// files count as corrupt and are moved aside.
constexpr int kFormatVersion = 1;

std::string osError(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string quoted(const fs::path& path) {
    // Built by appending: GCC 12 at -O3 misreads `"\"" + s + "\""` as an overlapping copy.
    std::string out = "\"";
    out += path.string();
    out += '"';
    return out;
}

/// Non-finite floats have no JSON number, so they travel as these three strings.
std::optional<float> nonFiniteFromString(const std::string& text) {
    // These spellings must match what floatToJson() writes, or a saved value would make the file
    // unreadable.
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

json floatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Widening is exact and the writer prints doubles in round-trip form, so reading the
    // number back and narrowing it returns the very same float.
    return static_cast<double>(value);
}

// The same types as Preferences::Value and its map, for the helpers below.
using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;

/// Bitwise for floats: 0.0 and -0.0 compare equal but are different values to keep.
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Comparing bits also makes a NaN equal to itself, so storing the same NaN again doesn't
        // mark the store dirty.
        return bitCast<std::uint32_t>(*fa) == bitCast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

const char* kValueShape = R"(expected {"int": N}, {"float": X} or {"string": "S"})";

/// Checks the whole document before anything is taken from it, so a half-valid file never
/// leaves the store half-loaded. Returns the problem, or an empty string when the file is good.
std::string readDocument(const json& doc, ValueMap& out) {
    if (!doc.is_object())
        return std::string("top level is a JSON ") + doc.type_name() + ", not an object";
    auto version = doc.find("version");
    if (version == doc.end()) return "\"version\" is missing";
    // Only a whole number passes: 1.0 is parsed as a floating-point number and is refused.
    if (!version->is_number_integer() || version->get<std::int64_t>() != kFormatVersion) {
        return "unsupported \"version\" " + version->dump() + " (this game reads version 1)";
    }
    auto values = doc.find("values");
    if (values == doc.end()) return "\"values\" is missing";
    if (!values->is_object())
        return std::string("\"values\" is a JSON ") + values->type_name() + ", not an object";

    // Entries go into out as they pass, so after a problem it still holds the earlier ones and the
    // caller has to clear it, as open() does.
    for (const auto& [key, entry] : values->items()) {
        std::string where = "value " + json(key).dump() + ": ";
        // Exactly one member is allowed, which lets the code below take begin() as both the type
        // tag and its value.
        if (!entry.is_object() || entry.size() != 1) return where + kValueShape;
        const std::string& tag = entry.begin().key();
        const json& payload = entry.begin().value();
        if (tag == "int") {
            // The parser stores whole numbers without a minus sign as unsigned. Comparing them as
            // unsigned keeps huge ones from wrapping to a negative: 2147483647 fits, 2147483648 is
            // refused.
            if (payload.is_number_unsigned()) {
                auto n = payload.get<std::uint64_t>();
                if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                    return where + "int " + payload.dump() + " is out of range";
                }
                out.emplace(key, static_cast<int>(n));
            } else if (payload.is_number_integer()) {
                auto n = payload.get<std::int64_t>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                    return where + "int " + payload.dump() + " is out of range";
                }
                out.emplace(key, static_cast<int>(n));
            } else {
                return where + "\"int\" holds " + payload.dump() + ", not a whole number";
            }
        } else if (tag == "float") {
            if (payload.is_number()) {
                double d = payload.get<double>();
                // Narrowing a double beyond the float range is undefined behaviour, so 1e39 has to
                // be refused before the cast below.
                if (std::fabs(d) > FLT_MAX)
                    return where + "float " + payload.dump() + " is out of range";
                out.emplace(key, static_cast<float>(d));
            } else if (auto nonFinite = payload.is_string()
                                            ? nonFiniteFromString(payload.get<std::string>())
                                            : std::nullopt) {
                out.emplace(key, *nonFinite);
            } else {
                return where + "\"float\" holds " + payload.dump() + ", not a number";
            }
        } else if (tag == "string") {
            if (!payload.is_string())
                return where + "\"string\" holds " + payload.dump() + ", not a string";
            out.emplace(key, payload.get<std::string>());
        } else {
            return where + "unknown type " + json(tag).dump() + "; " + kValueShape;
        }
    }
    return {};
}

/// Reads the whole file; returns 0, or the errno that stopped it.
/// Far above any real preferences file; a larger one is not ours.
constexpr std::size_t kMaxPrefsBytes = std::size_t{1} << 20;

// Returns 0 or the errno that stopped it. write() may take fewer bytes than offered, so the loop
// goes on from where the last call ended.
int writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal arrived before any byte was written; the same range is simply tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The stamp is only precise to the second, so two files set aside within one second get the same
// one; renameAside() tells them apart with a counter.
std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return text;
}

/// Moves `from` to a name no other file has, never replacing an older set-aside copy.
/// Returns 0 and the new name, or the errno of the failed move.
int renameAside(const fs::path& from, fs::path& to) {
    std::string base = from.string() + ".corrupt-" + utcStamp();
    for (int counter = 1;; ++counter) {
        // The first try has no number; the next ones end in "-2", "-3" and so on.
        to = counter == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(counter));
#if defined(__linux__) && defined(RENAME_NOREPLACE)
        // With this flag the kernel checks for an existing target and renames in a single step, so
        // no other process can slip a file in between.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return 0;
        }
        if (errno == EEXIST) continue;
        // EINVAL and ENOSYS mean that the flag or the call isn't supported here, so control falls
        // through to the plain rename. Other errors are final.
        if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
        // The system or file system cannot refuse to replace: check first, accepting the small
        // race.
        std::error_code ec;
        if (fs::exists(to, ec) || ec) continue;
        if (::rename(from.c_str(), to.c_str()) == 0) return 0;
        return errno;
    }
}

}  // namespace

Preferences::Preferences(Log& log, Trace& trace) : log_(log), trace_(trace) {}

Preferences::~Preferences() {
    save();
}

bool Preferences::open(const fs::path& file) {
    // Must come first: pending changes belong to the old file_, and the next lines drop both the
    // values and the path.
    save();
    values_.clear();
    dirty_ = false;
    file_ = file;
    removeStaleTemporaries();

    bool missing = false;
    auto bytes = readDataFile(file, kMaxPrefsBytes, &missing);
    // No file yet is a normal first start: the store is empty and the first save() with changes
    // creates the file.
    if (missing) return true;
    if (!bytes) {
        log_.error("Could not read preferences file: " + bytes.error() +
                   "; leaving it as it is and keeping preferences in memory only");
        // Without a path save() returns at once, so later changes can't overwrite a file that was
        // never read.
        file_.clear();
        return false;
    }

    std::string problem;
    if (auto doc = parseJson(bytes.value(), ""); doc) {
        problem = readDocument(doc.value(), values_);
    } else {
        problem = doc.error();
    }
    if (problem.empty()) return true;

    // readDocument() may have stored some entries before it met the problem.
    values_.clear();
    // If the move works, file_ stays set and the next save() writes a fresh file under the old
    // name. The result is false either way, to tell the caller that the stored values were not
    // loaded.
    setAside(problem);
    return false;
}

void Preferences::removeStaleTemporaries() {
    // A save killed before its rename leaves "FILE.tmp-PID" behind. One whose writer is gone
    // can only be stale; a live writer's (another copy of the game) is left alone.
    const std::string prefix = file_.filename().string() + ".tmp-";
    // The error code keeps the iterator from throwing when it is opened; a folder that can't be
    // read gives an empty loop.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file_.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
        const std::string digits = name.substr(prefix.size());
        // At most nine digits keeps the number within a 32-bit pid_t and stops stol() from
        // throwing for a value out of range.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
            continue;
        }
        const auto pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 sends nothing and only tests whether the process exists. ESRCH means it
        // doesn't, while a refusal such as EPERM means it does. No save of this object is running
        // at this point, so a file with our own pid counts as stale too.
        const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
        if (!gone || !entry.is_regular_file(ec)) continue;
        if (fs::remove(entry.path(), ec)) {
            log_.info("Removed " + quoted(entry.path()) + ", left by a save that was cut short");
        }
    }
}

void Preferences::setAside(const std::string& problem) {
    fs::path aside;
    if (int err = renameAside(file_, aside)) {
        log_.error("Preferences file " + quoted(file_) + " is corrupt (" + problem +
                   ") and could not be moved aside: " + osError(err) +
                   "; leaving it as it is and keeping preferences in memory only");
        // As in open(), dropping the path keeps save() from replacing the corrupt file that is
        // still in place.
        file_.clear();
        return;
    }
    log_.error("Preferences file " + quoted(file_) + " is corrupt (" + problem + "); moved it to " +
               quoted(aside) + " and starting with empty preferences");
}

// The pointer leads into the map and is valid only until that entry is erased.
const Preferences::Value* Preferences::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int Preferences::getInt(std::string_view key, int fallback) const {
    const Value* v = find(key);
    // A value of another type counts as absent: getInt() on a key stored as float 2.0 returns the
    // fallback and converts nothing.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string Preferences::getString(std::string_view key, std::string fallback) const {
    const Value* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::move(fallback);
}

bool Preferences::hasKey(std::string_view key) const {
    // True for a value of any type, so a typed getter may still return its fallback for this key.
    return find(key) != nullptr;
}

void Preferences::setInt(std::string_view key, int value) {
    set(key, value);
}

void Preferences::setFloat(std::string_view key, float value) {
    set(key, value);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    // The JSON writer throws on invalid UTF-8, so a single bad string let in here would make every
    // later save() of the store fail.
    if (!isValidUtf8(value)) {
        log_.error("Refused to store preference " +
                   json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace) +
                   ": the string is not valid UTF-8");
        return;
    }
    set(key, std::string(value));
}

// The setters for all three types end here, so key check, tracing and change detection are the
// same for each.
void Preferences::set(std::string_view key, Value value) {
    if (!isValidUtf8(key)) {
        log_.error("Refused to store preference " +
                   json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace) +
                   ": the key is not valid UTF-8");
        return;
    }
    // Building the JSON copy costs time, so it is skipped when nobody listens.
    if (trace_.hasListeners()) {
        json shown = std::visit(
            [](const auto& v) -> json {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
                    return static_cast<double>(v);
                } else {
                    return v;
                }
            },
            value);
        // Sent before the comparison below, so setting an unchanged value is traced as well,
        // though it leaves dirty_ as it was.
        trace_.emit("prefs", {{"key", key}, {"value", std::move(shown)}});
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        dirty_ = true;
    } else if (!sameValue(it->second, value)) {
        // Rewriting an unchanged value would only cost a file write.
        it->second = std::move(value);
        dirty_ = true;
    }
}

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key is neither traced nor a reason to write the file.
    if (it == values_.end()) return;
    trace_.emit("prefs", {{"key", key}, {"deleted", true}});
    values_.erase(it);
    dirty_ = true;
}

void Preferences::deleteAll() {
    while (!values_.empty()) deleteKey(std::string(values_.begin()->first));
}

void Preferences::save() {
    if (file_.empty() || !dirty_) return;
    // Failures return before dirty_ is cleared, so the next save() tries again with the values
    // still in memory.
    auto fail = [&](const std::string& step, const std::string& why) {
        log_.error("Could not save preferences to " + quoted(file_) + ": " + step + ": " + why +
                   "; keeping them in memory");
    };

    json values = json::object();
    for (const auto& [key, value] : values_) {
        // Each value is wrapped in its type tag, so 3.0f is stored as {"float": 3.0} and comes
        // back as a float, not an int.
        if (const int* i = std::get_if<int>(&value)) {
            values[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            values[key] = {{"float", floatToJson(*f)}};
        } else {
            values[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    std::string bytes;
    try {
        bytes = json{{"version", kFormatVersion}, {"values", std::move(values)}}.dump(2) + "\n";
    } catch (const json::exception& e) {
        fail("encoding", e.what());
        return;
    }

    fs::path dir = file_.parent_path();
    // A bare file name has no parent path; the current directory stands in for it, as an empty
    // path could be neither created nor opened.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        fail("creating " + quoted(dir), ec.message());
        return;
    }

    // Writing beside the file and renaming over it means a crash mid-write leaves either the
    // old file or the new one, never a torn mix.
    fs::path temp = file_.string() + ".tmp-" + std::to_string(::getpid());
    // O_TRUNC empties a leftover temporary of the same name, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("creating " + quoted(temp), osError(errno));
        return;
    }
    int err = writeAll(fd, bytes);
    std::string step = "writing " + quoted(temp);
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name pointing at incomplete contents.
    if (err == 0 && ::fsync(fd) != 0) {
        err = errno;
        step = "flushing " + quoted(temp);
    }
    // Closes even after a failed write so the descriptor doesn't leak, but keeps the first error,
    // which names the real cause.
    if (::close(fd) != 0 && err == 0) {
        err = errno;
        step = "closing " + quoted(temp);
    }
    // Reached with err still 0 only when write, flush and close all worked, so the old file is
    // never replaced by a partial one.
    if (err == 0 && ::rename(temp.c_str(), file_.c_str()) != 0) {
        err = errno;
        step = "replacing the file";
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        fail(step, osError(err));
        return;
    }
    // Makes the rename itself durable; some file systems refuse to sync a directory, and the
    // new file is in place either way, so a failure here is not worth reporting.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    // From here the file matches memory, and further calls return early until a value changes.
    dirty_ = false;
    ++saves_;
}

fs::path Preferences::defaultPath() {
    // An unset variable reads as empty, so the checks below treat unset and empty alike.
    auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    if (std::string path = env("SLIME_PREFS"); !path.empty()) return path;
    // A relative or empty value is passed over and the search goes on with HOME. There, "/home/u"
    // gives "/home/u/.local/share/slime-workshop/prefs.json".
    if (fs::path data = env("XDG_DATA_HOME"); data.is_absolute()) {
        return data / "slime-workshop" / "prefs.json";
    }
    if (std::string home = env("HOME"); !home.empty()) {
        return fs::path(home) / ".local" / "share" / "slime-workshop" / "prefs.json";
    }
    // The last resort is relative, so it depends on the directory the program runs in.
    return "prefs.json";
}

}  // namespace eng
