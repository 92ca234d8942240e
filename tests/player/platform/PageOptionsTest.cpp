// The web page's address options: good values taken, each bad one reported by name and ignored
// without losing the others.
#include <gtest/gtest.h>

#include "player/platform/PageOptions.h"

namespace player::platform {
namespace {

TEST(PageOptionsTest, valuesAreTakenOrReportedOneByOne) {
    struct Case {
        const char* query;
        std::optional<float> frameTime;
        bool manual;
        const char* scene;
        // Each entry is a piece of text the error at the same index must contain, so the order of
        // errors counts too.
        std::vector<std::string> errorsNaming;  // one per error, in order
    };
    // The rows pin the rules by example. In "a+b" the plus becomes a space, the empty pair and the
    // unknown utm raise no error, and manual=0 is a valid way to say false. A frame time must be
    // above 0 and at most 0.1. A refused value is quoted as the address had it, still encoded:
    // %200.02 keeps its %20.
    const Case cases[] = {
        {"", std::nullopt, false, "", {}},
        {"?frameTime=0.02&manual=1&scene=selection", 0.02f, true, "selection", {}},
        {"frameTime=0.1", 0.1f, false, "", {}},  // the '?' is optional, the bound included
        {"?scene=cream%20lab&scene=studio", std::nullopt, false, "studio", {}},  // the last wins
        {"?scene=a+b&&utm=x&manual=0", std::nullopt, false, "a b", {}},  // others left alone
        {"?frameTime=0", std::nullopt, false, "", {"frameTime=0"}},
        {"?frameTime=-0.01", std::nullopt, false, "", {"frameTime=-0.01"}},
        {"?frameTime=0.2&manual=1", std::nullopt, true, "", {"frameTime=0.2"}},
        {"?frameTime=abc", std::nullopt, false, "", {"frameTime=abc"}},
        {"?frameTime=0.02s", std::nullopt, false, "", {"frameTime=0.02s"}},
        {"?frameTime=nan&frameTime=inf",
         std::nullopt,
         false,
         "",
         {"frameTime=nan", "frameTime=inf"}},
        {"?frameTime=%200.02", std::nullopt, false, "", {"frameTime=%200.02"}},  // a space
        {"?frameTime=0x0.01", std::nullopt, false, "", {"frameTime=0x0.01"}},
        {"?frameTime", std::nullopt, false, "", {"frameTime="}},
        {"?manual=yes&scene=studio", std::nullopt, false, "studio", {"manual=yes"}},
        {"?scene=&manual=1", std::nullopt, true, "", {"scene="}},
        {"?scene=ab%2", std::nullopt, false, "", {"scene=ab%2"}},
        {"?scene=ab%zz&frameTime=0.05", 0.05f, false, "", {"scene=ab%zz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // The parser reports into the caller's list, so each case gets a fresh one and its count
        // is its own.
        std::vector<std::string> errors;
        const PageOptions o = parsePageQuery(c.query, errors);
        // An exact comparison: the parsed text must give the same float as the literal, and an
        // absent or refused value must leave the optional empty.
        EXPECT_EQ(o.frameTime, c.frameTime);
        EXPECT_EQ(o.manual, c.manual);
        EXPECT_EQ(o.scene, c.scene);
        // Fatal on a mismatch, because the loop below uses the index of one list to read the
        // other.
        ASSERT_EQ(errors.size(), c.errorsNaming.size());
        for (std::size_t i = 0; i < errors.size(); ++i) {
            EXPECT_NE(errors[i].find(c.errorsNaming[i]), std::string::npos) << errors[i];
        }
    }
}

TEST(PageOptionsTest, aLongBadValueIsCutShortInItsError) {
    std::vector<std::string> errors;
    parsePageQuery("?manual=" + std::string(5000, 'x'), errors);
    ASSERT_EQ(errors.size(), 1u);
    // The bound is on the whole message, wording included, so 5000 characters from the address
    // cannot flood the report.
    EXPECT_LT(errors[0].size(), 200u);
}

}  // namespace
}  // namespace player::platform
