// The bench for kit tests: a real runtime with the kits attached, every trace event of the
// kits recorded, and probes whose hooks land in the same record as the kits' callbacks.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "kits/Kits.h"
#include "tests/support/CoreFixture.h"

namespace test {

class KitsFixture : public CoreFixture {
  protected:
    KitsFixture() {
        kits.attach(runtime);
        runtime.trace().addListener([this](const nlohmann::json& e) {
            const std::string kind = e.value("kind", "");
            if (kind == "ads" || kind == "consent" || kind == "haptics") events.push_back(e);
        });
    }

    /// Notes a callback in the hook record with the frame it ran in: "cb text @frame".
    void noteCallback(const std::string& text) {
        HookRecord::write("cb " + text + " @" + std::to_string(frameCount()));
    }
    /// The op of every recorded event of `kind`, in order.
    std::vector<std::string> ops(std::string_view kind) const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e["kind"] == kind) out.push_back(e["op"].get<std::string>());
        }
        return out;
    }
    /// The last recorded event whose op is `op`; a null json when there is none.
    nlohmann::json last(std::string_view op) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if ((*it)["op"] == op) return *it;
        }
        return nullptr;
    }
    void configure(const nlohmann::json& settings) {
        auto status = kits.configure(settings);
        ASSERT_TRUE(status.ok()) << status.error();
    }

    // After the runtime, so the kits leave it before it goes.
    kits::Kits kits;
    std::vector<nlohmann::json> events;
};

}  // namespace test
