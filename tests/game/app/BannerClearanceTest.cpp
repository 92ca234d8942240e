// The banner strip takes every touch on it, so a button laid out under it can never be
// pressed. Every scene of the game is loaded through the game host and checked against the
// strip where the ads kit puts the banner on that scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRect.h"
#include "game/app/AdsHandler.h"
#include "game/app/RemoevBannerOnAwake.h"
#include "kits/ads/AdsBackend.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace game {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(SLIME_SOURCE_DIR) / "assets";

/// A raycast-target graphic: a touch on it is a touch on the element it belongs to.
bool hasTouchGraphic(const eng::GameObject& o) {
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<const eng::Graphic*>(c.get());
        if (g && c->enabled() && g->raycastTarget) return true;
    }
    return false;
}

/// The selectable a touch on `o` goes to: its own, else its nearest ancestor's (as the UI
/// module routes a hit on a button's label or icon).
const eng::Selectable* routedSelectable(const eng::GameObject& o) {
    for (const eng::GameObject* p = &o; p;
         p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : p->components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<const eng::Selectable*>(c.get())) return s;
        }
    }
    return nullptr;
}

bool underPanelThatHidesTheBanner(const eng::GameObject& o) {
    for (const eng::GameObject* p = &o; p;
         p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr) {
        if (p->getComponent<RemoevBannerOnAwake>()) return true;
    }
    return false;
}

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
        const fs::path& p = entry.path();
        if (p.extension() == ".json" && p.stem() != "build") names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BannerClearance, NoPressableElementOfAnySceneLiesUnderTheBanner) {
    eng::TypeRegistry types;
    player::registerAll(types);
    const std::vector<std::string> scenes = sceneNames();
    ASSERT_GE(scenes.size(), 4u);
    std::ostringstream problems;
    int checked = 0;
    AdsHandler::timeStore = 0.0f;
    player::GameHost host(types, kAssets);
    eng::Runtime& rt = host.runtime();
    // The service that survives every load is the first screen's, as in the game; a scene
    // with a service of its own asks for the banner with that one's setting.
    ASSERT_TRUE(rt.loadScene(0));
    rt.step(1.0f / 60.0f);
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rt.loadSceneNow(name));
        AdsHandler* asking = AdsHandler::Instance.get();
        for (AdsHandler* a : rt.findObjectsOfType<AdsHandler>(true)) {
            if (a != AdsHandler::Instance.get()) asking = a;
        }
        ASSERT_NE(asking, nullptr);
        const auto side = asking->isBannerOnTop ? kits::ads::BannerPosition::Top
                                                : kits::ads::BannerPosition::Bottom;
        const eng::Rect strip = kits::ads::bannerStrip(rt.screenSize(), side);
        // Slide-ins (0.4 s) come to rest first.
        for (int i = 0; i < 30; ++i) rt.step(1.0f / 60.0f);
        if (auto shown = host.kits().simulatedAds().bannerPosition()) {
            EXPECT_EQ(*shown, side) << "the banner is not where the scene's service puts it";
        }

        // Inactive objects count too: panels open later in the same place. A panel that takes
        // the banner down while it is open may use the strip.
        rt.forEachObject([&](eng::GameObject& o) {
            const auto* rect = o.getComponent<eng::UIRect>();
            if (!rect || underPanelThatHidesTheBanner(o)) return;
            const eng::Selectable* target = routedSelectable(o);
            if (!target || !target->interactable) return;
            if (&target->gameObject() != &o && !hasTouchGraphic(o)) return;
            ++checked;
            const eng::Rect r = rect->screenRect();
            if (overlaps(r, strip)) {
                problems << "\n  " << name << ": " << o.path() << " (y " << r.min.y << ".."
                         << r.max.y << ", pressing " << target->gameObject().path()
                         << ") lies under the " << kits::ads::toString(side) << " banner (y "
                         << strip.min.y << ".." << strip.max.y << ")";
            }
        });
    }
    EXPECT_GT(checked, 20) << "the walk found too few buttons to mean anything";
    EXPECT_TRUE(problems.str().empty()) << "pressable elements under the banner:" << problems.str();
}

}  // namespace
}  // namespace game
