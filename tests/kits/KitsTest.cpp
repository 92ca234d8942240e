// The kits aggregate: finding it from a runtime, and configuring the three back ends from an
// input script's "kits" object, refused whole when any part is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/Kits.h"
#include "tests/kits/KitsFixture.h"

namespace {

using nlohmann::json;

// Checks how a runtime leads to its attached kits and how a json object reaches the settings of
// the simulated ads and consent back ends. Accepted objects go through the fixture's `configure`,
// which asserts success, while refused ones go to `kits.configure` directly so that the returned
// error can be read. Settings stay on the kits between calls, and the checks on keys left out and
// on refused objects rely on that.
class KitsTest : public test::KitsFixture {};

TEST_F(KitsTest, ScriptsFindTheAttachedKits) {
    EXPECT_EQ(kits::Kits::find(runtime), &kits);
    EXPECT_EQ(&kits.ads(), &kits.simulatedAds());
    kits::Kits other;
    other.attach(runtime);
    EXPECT_EQ(kits::Kits::find(runtime), &kits);  // the first attached wins
    // Once the first kits leave, the lookup falls to the second, so the later attach was
    // remembered and not dropped.
    kits.detach();
    EXPECT_EQ(kits::Kits::find(runtime), &other);
}

TEST_F(KitsTest, ConfigureAcceptsEachKitsSettings) {
    // Null for `statusAfterForm` is a value of its own and empties the optional. An empty object,
    // as for haptics, is accepted.
    configure(json::parse(R"({
        "ads": {"interstitialFill": false, "rewarded": "cancelled", "consentSet": true,
                "rewardedFrames": 3, "interstitialFrames": 2},
        "consent": {"status": "notRequired", "statusAfterForm": null, "formAvailable": false,
                    "errorAt": "show"},
        "haptics": {}
    })"));
    const auto& ads = kits.simulatedAds().settings();
    EXPECT_FALSE(ads.interstitialFill);
    EXPECT_EQ(ads.rewarded, kits::ads::RewardedOutcome::Cancelled);
    EXPECT_EQ(ads.rewardedFrames, 3);
    EXPECT_EQ(ads.interstitialFrames, 2);
    EXPECT_TRUE(kits.ads().userConsentWasSet());
    const auto& consent = kits.simulatedConsent().settings();
    EXPECT_EQ(consent.status, kits::consent::ConsentStatus::NotRequired);
    EXPECT_FALSE(consent.statusAfterForm.has_value());
    EXPECT_FALSE(consent.formAvailable);
    EXPECT_EQ(consent.errorAt, kits::consent::ConsentStep::Show);

    // Keys left out keep their values.
    configure({{"consent", {{"errorAt", nullptr}}}});
    // An explicit null clears `errorAt`, unlike a key left out: `status` in the same object and
    // `rewardedFrames` in the other kit keep what the first call gave them.
    EXPECT_FALSE(kits.simulatedConsent().settings().errorAt.has_value());
    EXPECT_EQ(kits.simulatedConsent().settings().status, kits::consent::ConsentStatus::NotRequired);
    EXPECT_EQ(kits.simulatedAds().settings().rewardedFrames, 3);
}

TEST_F(KitsTest, ConfigureRefusesUnknownKeysAndWrongValuesNamingTheKey) {
    struct Case {
        json settings;
        std::string named;  // a fragment the message must hold
    };
    // Each object has one wrong part, and the fragment shows that the message points at it. The
    // misspelt `interstitalFill` has to stay misspelt, since the right spelling with `true` would
    // be accepted. Frame counts must be whole and at least 1, so 0 and 1.5 are both refused. Null
    // is refused for `status`, although `statusAfterForm` and `errorAt` take it.
    const std::vector<Case> cases = {
        {json::array(), "kits: settings must be an object"},
        {{{"audio", json::object()}}, "\"audio\""},
        {{{"ads", json::array()}}, "ads: settings must be an object"},
        {{{"ads", {{"interstitalFill", true}}}}, "ads: unknown setting \"interstitalFill\""},
        {{{"ads", {{"interstitialFill", 1}}}}, "\"interstitialFill\""},
        {{{"ads", {{"consentSet", "yes"}}}}, "\"consentSet\""},
        {{{"ads", {{"rewarded", "maybe"}}}}, "\"rewarded\""},
        {{{"ads", {{"rewarded", true}}}}, "\"rewarded\""},
        {{{"ads", {{"rewardedFrames", 0}}}}, "\"rewardedFrames\""},
        {{{"ads", {{"rewardedFrames", 1.5}}}}, "\"rewardedFrames\""},
        {{{"ads", {{"interstitialFrames", "2"}}}}, "\"interstitialFrames\""},
        {{{"consent", {{"status", "granted"}}}}, "consent: setting \"status\""},
        {{{"consent", {{"status", nullptr}}}}, "\"status\""},
        {{{"consent", {{"statusAfterForm", 2}}}}, "\"statusAfterForm\""},
        {{{"consent", {{"formAvailable", "true"}}}}, "\"formAvailable\""},
        {{{"consent", {{"errorAt", "dismiss"}}}}, "\"errorAt\""},
        {{{"consent", {{"geography", "eea"}}}}, "consent: unknown setting \"geography\""},
        {{{"haptics", {{"strength", 1}}}}, "haptics: unknown setting \"strength\""},
        {{{"haptics", nullptr}}, "haptics: settings must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        const auto status = kits.configure(c.settings);
        // Fatal, because the next line reads the error, which only a refused status holds.
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(c.named), std::string::npos) << status.error();
    }
}

TEST_F(KitsTest, ARefusedObjectChangesNothing) {
    // The ads half is valid by itself and only the consent status is wrong. Writing each kit as
    // soon as it had been read could leave `rewarded` at none, so all parts have to be checked
    // before any is stored.
    const auto status = kits.configure(
        {{"ads", {{"rewarded", "none"}, {"consentSet", true}}}, {"consent", {{"status", "x"}}}});
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(kits.simulatedAds().settings().rewarded, kits::ads::RewardedOutcome::Watched);
    EXPECT_FALSE(kits.ads().userConsentWasSet());
}

}  // namespace
