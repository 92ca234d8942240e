#include "engine/core/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

std::string osError(int err) {
    return std::strerror(err);
}

/// Where `text` first nests arrays and objects deeper than `maxDepth`, or npos. A scan of its
/// own, because the parser's per-value callback rescans a container after every object in it,
/// which makes a long list of objects take quadratic time.
std::size_t tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;  // unbalanced text is the parser's to refuse
        }
    }
    return std::string_view::npos;
}

/// "line L, column C" of a byte offset, as the parser's own messages give places.
std::string placeOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Result<std::string> readDataFile(const std::filesystem::path& file, std::size_t maxBytes,
                                 bool* missing) {
    if (missing) *missing = false;
    const std::string name = file.string();
    // Non-blocking, so that opening a FIFO with no writer returns at once; the kind of file is
    // checked on the open descriptor, so it cannot be swapped in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (missing) *missing = err == ENOENT || err == ENOTDIR;
        return Error{name + ": cannot be read (" + osError(err) + ")"};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Error{name + ": cannot be read (" + osError(err) + ")"};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{name + (S_ISDIR(st.st_mode)
                                 ? std::string(": is a folder, not a file")
                                 : std::string(": is not a regular file (a FIFO, socket or "
                                               "device); only files are read"))};
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return Error{name + ": is " + std::to_string(st.st_size) + " bytes, more than the " +
                     std::to_string(maxBytes) + " a data file may have"};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Error{name + ": cannot be read (" + osError(err) + ")"};
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {  // grew while being read
            ::close(fd);
            return Error{name + ": is more than the " + std::to_string(maxBytes) +
                         " bytes a data file may have"};
        }
    }
    ::close(fd);
    return bytes;
}

Result<nlohmann::json> parseJson(std::string_view text, const std::string& label, int maxDepth) {
    using nlohmann::json;
    const std::string at = label.empty() ? std::string() : label + ": ";
    if (const auto deep = tooDeepAt(text, maxDepth); deep != std::string_view::npos) {
        return Error{at + "not valid JSON: nested deeper than " + std::to_string(maxDepth) +
                     " levels at " + placeOf(text, deep)};
    }
    try {
        // The parser itself keeps no recursion, but everything that reads a document does:
        // hence the depth bound above.
        return json::parse(text);
    } catch (const json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag: the place is what
        // matters. Range errors (a number like 1e400) arrive here too.
        std::string why = e.what();
        if (const auto close = why.find("] "); why.starts_with("[") && close != std::string::npos) {
            why = why.substr(close + 2);
        }
        return Error{at + "not valid JSON: " + why};
    }
}

namespace {

void excerpt(const nlohmann::json& j, std::size_t maxChars, std::string& out) {
    if (out.size() > maxChars) return;
    if (j.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& e : j) {
            if (out.size() > maxChars) return;
            if (!first) out += ',';
            first = false;
            excerpt(e, maxChars, out);
        }
        out += ']';
    } else if (j.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (out.size() > maxChars) return;
            if (!first) out += ',';
            first = false;
            out += nlohmann::json(it.key()).dump();
            out += ':';
            excerpt(it.value(), maxChars, out);
        }
        out += '}';
    } else {
        // Strings are the one scalar that can be long: cut before dumping it whole.
        if (j.is_string() && j.get_ref<const std::string&>().size() > maxChars) {
            out += nlohmann::json(j.get_ref<const std::string&>().substr(0, maxChars)).dump();
        } else {
            out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
}

}  // namespace

std::string jsonExcerpt(const nlohmann::json& j, std::size_t maxChars) {
    std::string out;
    excerpt(j, maxChars, out);
    if (out.size() > maxChars) out = out.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return out;
}

}  // namespace eng
