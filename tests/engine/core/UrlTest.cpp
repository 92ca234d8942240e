/*
 * Checks which links Application::openURL passes on and what it leaves behind in the trace and the
 * log. The fixture listens to the trace, records the log and installs an opener that keeps the
 * URLs it receives, so one call can be judged by its return value and by all three. An accepted
 * URL reaches the opener unchanged, with one trace event and an Info line; a refused one reaches
 * neither opener nor trace and leaves an Error line that shows it escaped. The later tests swap in
 * an opener that fails, or none.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Url.h"

namespace eng {
namespace {

using nlohmann::json;

class FailingUrlOpener : public UrlOpener {
  public:
    bool open(const std::string&) override { return false; }
};

class ApplicationUrlTest : public ::testing::Test {
  protected:
    ApplicationUrlTest() {
        trace_.addListener([this](const json& e) { events_.push_back(e); });
        app_.setUrlOpener(&opener_);
    }

    // Declaration order matters: recorder_ and app_ are handed log_ and trace_, which must exist
    // first, and app_ comes last so that it is destroyed before the opener it points to.
    Log log_;
    Trace trace_;
    LogRecorder recorder_{log_};
    std::vector<json> events_;
    RecordingUrlOpener opener_;
    Application app_{log_, trace_};
};

TEST_F(ApplicationUrlTest, OpensOnlyHttpAndHttpsLinks) {
    struct Case {
        std::string url;
        bool accepted;
        std::string shown;  // how a refused URL appears in the error line
    };
    const std::vector<Case> cases = {
        {"http://slime.example/recipes", true, ""},
        {"HTTPS://slime.example/shop?item=glitter#top", true, ""},
        {"hTTp://x", true, ""},
        {"https://slime.example/caf\xC3\xA9", true, ""},
        {"javascript:alert(1)", false, "javascript:alert(1)"},
        {"file:///etc/passwd", false, "file:///etc/passwd"},
        {"ftp://x", false, "ftp://x"},
        {"http:/x", false, "http:/x"},
        {"http:x", false, "http:x"},
        {"http://", false, "http://"},
        {"https", false, "https"},
        {"httpx://x", false, "httpx://x"},
        {"", false, ""},
        {" http://x", false, " http://x"},
        {"http://a b", false, "http://a b"},
        {"http://x\n", false, "http://x\\n"},
        {"http://x\nhttp://y", false, "http://x\\nhttp://y"},
        {std::string("http://x\0y", 10), false, "http://x\\x00y"},
        {"http://x\x7f", false, "http://x\\x7f"},
        {"http://x\"y", true, ""},
        {"javascript:\"\\", false, "javascript:\\\"\\\\"},
        {"http://bad\xFF", false, "http://bad\\xff"},
    };
    for (const Case& c : cases) {
        // A plain dump throws on bytes that are not UTF-8, such as the \xFF row; replace keeps the
        // trace message printable.
        SCOPED_TRACE("URL " + json(c.url).dump(-1, ' ', false, json::error_handler_t::replace));
        recorder_.clear();
        events_.clear();
        // The opener's list is not cleared between rows, so the checks compare against its size
        // before the call.
        std::size_t opened = opener_.urls().size();

        EXPECT_EQ(app_.openURL(c.url), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(opener_.urls().size(), opened + 1);
            EXPECT_EQ(opener_.urls().back(), c.url);
            ASSERT_EQ(events_.size(), 1u);
            EXPECT_EQ(events_[0]["kind"], "url");
            EXPECT_EQ(events_[0]["url"], c.url);
            EXPECT_TRUE(recorder_.contains("Opening URL " + c.url, LogLevel::Info));
            EXPECT_FALSE(recorder_.containsError(""));
        } else {
            EXPECT_EQ(opener_.urls().size(), opened);
            EXPECT_TRUE(events_.empty());
            EXPECT_TRUE(recorder_.contains(
                "Refused to open URL \"" + c.shown + "\": only http and https links are opened",
                LogLevel::Error));
        }
    }
}

TEST_F(ApplicationUrlTest, AFailingOpenerIsReported) {
    FailingUrlOpener failing;
    app_.setUrlOpener(&failing);
    EXPECT_FALSE(app_.openURL("https://slime.example"));
    EXPECT_TRUE(recorder_.containsError("Could not open URL https://slime.example"));
}

TEST_F(ApplicationUrlTest, WithoutAnOpenerNothingIsOpened) {
    app_.setUrlOpener(nullptr);
    // The link itself is acceptable; false here means only that nobody could open it.
    EXPECT_FALSE(app_.openURL("https://slime.example"));
    EXPECT_TRUE(opener_.urls().empty());
    // Still refused the same way: a bad link is a bug whether or not a handler is installed.
    EXPECT_FALSE(app_.openURL("file:///x"));
    EXPECT_TRUE(recorder_.containsError("Refused to open URL \"file:///x\""));
}

}  // namespace
}  // namespace eng
