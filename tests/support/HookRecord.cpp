/*
 * Collects the hook lines that probes write and filters them for assertions. Live records form a
 * chain through their previous pointers, with the newest one receiving each line. Registration
 * makes the probe types known to a type registry with their fields and methods.
 */
#include "tests/support/HookRecord.h"

#include <algorithm>

namespace test {

HookRecord*& HookRecord::current() {
    static HookRecord* record = nullptr;
    return record;
}

HookRecord::HookRecord() : previous_(current()) {
    current() = this;
}

HookRecord::~HookRecord() {
    // Restoring the previous record is right only if records die in reverse order of creation, as
    // nested scopes ensure.
    current() = previous_;
}

void HookRecord::write(std::string line) {
    if (HookRecord* record = current()) record->lines_.push_back(std::move(line));
}

Lines HookRecord::take() {
    return std::exchange(lines_, {});
}

Lines only(const Lines& lines, std::initializer_list<std::string_view> hooks) {
    Lines out;
    for (const auto& line : lines) {
        // Arguments count as part of the hook: "A.take 3" matches "take 3", not "take". Without a
        // dot, npos + 1 wraps to 0 and the whole line is compared.
        const std::string_view hook = std::string_view(line).substr(line.rfind('.') + 1);
        if (std::find(hooks.begin(), hooks.end(), hook) != hooks.end()) out.push_back(line);
    }
    return out;
}

Lines linesOf(std::initializer_list<std::string_view> objects, const Lines& lines) {
    Lines out;
    for (const auto& line : lines) {
        const std::string_view text = line;
        const auto ownedBy = [text](std::string_view object) {
            if (!text.starts_with(object)) return false;
            const std::string_view rest = text.substr(object.size());
            // The separator check keeps "AB.start" from counting as a line of "A".
            return rest.starts_with('.') || rest.starts_with(':');
        };
        if (std::any_of(objects.begin(), objects.end(), ownedBy)) out.push_back(line);
    }
    return out;
}

Lines linesOf(std::string_view object, const Lines& lines) {
    return linesOf({object}, lines);
}

void registerProbes(eng::TypeRegistry& types) {
    types.add<Probe, eng::Script>("Probe")
        .field("n", &Probe::n)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("target", &Probe::target)
        .field("buddy", &Probe::buddy)
        .field("anchor", &Probe::anchor)
        .field("items", &Probe::items)
        .method("ping", &Probe::ping)
        .method("pong", &Probe::pong)
        .method("take", &Probe::take)
        .method("rename", &Probe::rename)
        .method("setSpeed", &Probe::setSpeed);
    types.add<Chime, Probe>("Chime");
}

}  // namespace test
