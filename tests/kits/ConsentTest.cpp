// The simulated consent SDK: what status and form availability it reports, when each callback
// comes, and how a configured failure at each step reaches the caller.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/Kits.h"
#include "kits/consent/SimulatedConsent.h"
#include "tests/kits/KitsFixture.h"

namespace {

using kits::consent::ConsentForm;
using kits::consent::ConsentStatus;
using kits::consent::DebugGeography;
using kits::consent::FormError;
using kits::consent::RequestParameters;
using nlohmann::json;
using Ops = std::vector<std::string>;

class Consent : public test::KitsFixture {
  protected:
    Consent() : backend_(&kits.consent()) {}

    kits::consent::ConsentBackend& sdk() { return *backend_; }
    kits::consent::SimulatedConsent& sim() { return kits.simulatedConsent(); }

    static RequestParameters eeaParameters() {
        RequestParameters p;
        p.debug.geography = DebugGeography::EEA;
        return p;
    }

    /// The usual first-screen flow: update, load when a form is available, show while consent
    /// is required, load again after each dismissal. The first error ends it.
    void runFlow() {
        sdk().requestConsentInfoUpdate(eeaParameters(), [this](std::optional<FormError> e) {
            if (e) return fail(*e);
            if (sdk().isConsentFormAvailable()) load();
        });
    }
    void load() {
        sdk().loadForm([this](ConsentForm form, std::optional<FormError> e) {
            if (e) return fail(*e);
            if (sdk().consentStatus() != ConsentStatus::Required) return;
            sdk().showForm(form, [this](std::optional<FormError> e) {
                if (e) return fail(*e);
                load();
            });
        });
    }
    void fail(const FormError& e) { errors.push_back(e.code); }

    /// Every answer (updated, loaded, dismissed) came exactly one frame after its request.
    void expectAnswersOneFrameLater() const {
        long long asked = -1;
        for (const auto& e : events) {
            const std::string op = e["op"];
            const long long frame = e["frame"];
            if (op == "update" || op == "loadForm" || op == "showForm") asked = frame;
            if (op == "updated" || op == "loaded" || op == "dismissed") {
                EXPECT_EQ(frame, asked + 1) << op;
            }
        }
    }

    kits::consent::ConsentBackend* backend_;
    std::vector<int> errors;
};

TEST_F(Consent, FlowFollowsTheConfiguredAnswersAndEndsAtTheFirstError) {
    const Ops throughForm = {"update",   "updated",     "formAvailableQuery", "loadForm",
                             "loaded",   "statusQuery", "showForm",           "dismissed",
                             "loadForm", "loaded",      "statusQuery"};
    struct Case {
        std::string name;
        json settings;
        Ops ops;
        std::vector<int> errors;
        ConsentStatus finalStatus;
    };
    using kits::consent::kLoadFailed;
    using kits::consent::kShowFailed;
    using kits::consent::kUpdateFailed;
    const std::vector<Case> cases = {
        {"required, then obtained", json::object(), throughForm, {}, ConsentStatus::Obtained},
        {"not required: loaded, never shown",
         {{"status", "notRequired"}},
         {"update", "updated", "formAvailableQuery", "loadForm", "loaded", "statusQuery"},
         {},
         ConsentStatus::NotRequired},
        {"no form: nothing loaded",
         {{"formAvailable", false}},
         {"update", "updated", "formAvailableQuery"},
         {},
         ConsentStatus::Required},
        {"update fails",
         {{"errorAt", "update"}},
         {"update", "updated"},
         {kUpdateFailed},
         ConsentStatus::Unknown},
        {"load fails",
         {{"errorAt", "load"}},
         {"update", "updated", "formAvailableQuery", "loadForm", "loaded"},
         {kLoadFailed},
         ConsentStatus::Required},
        {"show fails",
         {{"errorAt", "show"}},
         {"update", "updated", "formAvailableQuery", "loadForm", "loaded", "statusQuery",
          "showForm", "dismissed"},
         {kShowFailed},
         ConsentStatus::Required},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kits::consent::SimulatedConsent local;
        local.attach(runtime);
        ASSERT_TRUE(local.configure(c.settings).ok());
        backend_ = &local;
        events.clear();
        errors.clear();
        runtime.prefs().deleteAll();  // each case is a first install, with no answer kept

        runFlow();
        step(10);
        EXPECT_EQ(ops("consent"), c.ops);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(local.status(), c.finalStatus);
        EXPECT_FALSE(local.formShowing());
        expectAnswersOneFrameLater();
    }
}

TEST_F(Consent, UpdateRequestCarriesItsParametersAndSettlesOnlyWhenAnswered) {
    RequestParameters p;
    p.tagForUnderAgeOfConsent = true;
    p.debug.geography = DebugGeography::NotEEA;
    p.debug.testDeviceIds = {"device-1", "device-2"};
    sdk().requestConsentInfoUpdate(p, {});
    const json asked = last("update");
    EXPECT_EQ(asked["tagForUnderAgeOfConsent"], true);
    EXPECT_EQ(asked["debugGeography"], "notEea");
    EXPECT_EQ(asked["testDeviceIds"], json::array({"device-1", "device-2"}));

    EXPECT_EQ(sdk().consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(sdk().isConsentFormAvailable());
    step();
    EXPECT_EQ(sdk().consentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(sdk().isConsentFormAvailable());
    EXPECT_EQ(last("statusQuery")["result"], "required");
}

TEST_F(Consent, WhileConsentStaysRequiredTheFormComesBack) {
    configure({{"consent", {{"statusAfterForm", nullptr}}}});
    runFlow();
    step(12);
    const Ops got = ops("consent");
    EXPECT_GE(std::count(got.begin(), got.end(), "dismissed"), 4);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(sim().status(), ConsentStatus::Required);
}

TEST_F(Consent, AFormShowsOnceAndOnlyOneAtATime) {
    using kits::consent::kFormNotLoaded;
    using kits::consent::kFormShowing;
    sdk().requestConsentInfoUpdate(eeaParameters(), {});
    step();
    std::vector<ConsentForm> forms;
    for (int i = 0; i < 2; ++i) {
        sdk().loadForm([&](ConsentForm f, std::optional<FormError>) { forms.push_back(f); });
    }
    step();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_NE(forms[0].id, forms[1].id);

    const auto noteError = [this](std::optional<FormError> e) {
        errors.push_back(e ? e->code : 0);
    };
    sdk().showForm(forms[0], noteError);
    sdk().showForm(forms[1], noteError);  // another is up
    step();
    sdk().showForm(forms[0], noteError);       // shown before
    sdk().showForm(ConsentForm{}, noteError);  // never loaded
    step();
    // Answers due in the same frame come in the order they were asked.
    EXPECT_EQ(errors, (std::vector<int>{0, kFormShowing, kFormNotLoaded, kFormNotLoaded}));
}

TEST_F(Consent, InteractiveFormWaitsForDismissAndAnswersTheFrameAfter) {
    sim().setInteractive(true);
    sdk().requestConsentInfoUpdate(eeaParameters(), {});
    ConsentForm form;
    step();
    sdk().loadForm([&](ConsentForm f, std::optional<FormError>) { form = f; });
    step();
    long long dismissedIn = 0;
    sdk().showForm(form, [&](std::optional<FormError>) { dismissedIn = frameCount(); });
    step(5);
    EXPECT_TRUE(sim().formShowing());
    EXPECT_EQ(dismissedIn, 0);
    EXPECT_TRUE(sim().dismiss());
    EXPECT_FALSE(sim().dismiss());
    EXPECT_EQ(sim().status(), ConsentStatus::Obtained);
    const long long closing = frameCount();
    step();
    EXPECT_EQ(dismissedIn, closing + 1);
}

// A phone's consent SDK keeps the answer: once the player has answered, neither a return to
// the first screen nor a later run asks again. Each case plays the flow in a first run, again in
// that run (back on the first screen), then in a new runtime on the same preferences file.
TEST_F(Consent, AnAnswerIsKeptInThePreferencesAcrossRuns) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("slime-consent-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";

    struct Install {
        Install(eng::TypeRegistry& types, const fs::path& file, const json& settings)
            : runtime(types) {
            runtime.prefs().open(file);
            kits.attach(runtime);
            EXPECT_TRUE(kits.configure({{"consent", settings}}).ok());
            runtime.trace().addListener([this](const json& e) {
                if (e.value("kind", "") == "consent" && e["op"] == "showForm") ++forms;
            });
        }
        eng::Runtime runtime;
        eng::LogRecorder logs{runtime.log()};
        kits::Kits kits;
        int forms = 0;
    };
    const auto flow = [this](Install& in) {
        in.forms = 0;
        backend_ = &in.kits.consent();
        runFlow();
        for (int i = 0; i < 4; ++i) in.runtime.step(test::kFrame);
        backend_ = &kits.consent();
        return in.forms;
    };

    struct Case {
        std::string name;
        json settings;
        const char* storedBefore;  ///< a value already in the file, or null
        bool askedAgain;           ///< later flows show the form again
        ConsentStatus laterStatus;
    };
    const std::vector<Case> cases = {
        {"consented", json::object(), nullptr, false, ConsentStatus::Obtained},
        {"left not required",
         {{"statusAfterForm", "notRequired"}},
         nullptr,
         false,
         ConsentStatus::NotRequired},
        // The status stays required: the player has not settled anything, so nothing is kept.
        {"nothing settled", {{"statusAfterForm", nullptr}}, nullptr, true, ConsentStatus::Required},
        // A value no build writes: an error line, the form, and the new answer replaces it.
        {"unreadable answer kept before", json::object(), "maybe", false, ConsentStatus::Obtained},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        {
            Install first(types, file, c.settings);
            if (c.storedBefore) first.runtime.prefs().setString("consent.status", c.storedBefore);
            EXPECT_GE(flow(first), 1) << "the first run asks";
            EXPECT_EQ(first.logs.containsError("consent.status"), c.storedBefore != nullptr);
            EXPECT_EQ(flow(first) > 0, c.askedAgain) << "back on the first screen";
        }
        Install later(types, file, c.settings);
        EXPECT_EQ(flow(later) > 0, c.askedAgain) << "a new run";
        EXPECT_EQ(later.kits.simulatedConsent().status(), c.laterStatus);
        EXPECT_FALSE(later.logs.containsError("consent"));
    }
    fs::remove_all(dir);
}

}  // namespace
