// The cross-promotion banner changes its picture every visit, so its label has to read on each
// one. For every image of every LocalAdsBanner in the game's scenes, the colour behind each of
// the banner's texts is built from the pixels the renderer would blend there (the image, then
// every image drawn between it and the text), and its contrast against the text is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/LocalAdsBanner.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace game {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(SLIME_SOURCE_DIR) / "assets";

/// Relative luminance of an sRGB colour, as contrast guidelines define it.
double luminance(const eng::Color& c) {
    const auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const eng::Color& a, const eng::Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

eng::Color over(const eng::Color& top, const eng::Color& below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
            top.b * a + below.b * (1 - a), 1.0f};
}

/// What `image` paints at screen point `p` (its sprite stretched over its rect, tinted).
eng::Color paint(const eng::Image& image, glm::vec2 p) {
    eng::Color c = image.color;
    if (const eng::Sprite* s = image.sprite.get()) {
        const eng::Rect r = image.gameObject().getComponent<eng::UIRect>()->screenRect();
        const glm::vec2 uv = (p - r.min) / r.size();
        const eng::Color t =
            s->pixel(std::clamp(int(uv.x * float(s->width())), 0, s->width() - 1),
                     std::clamp(int(uv.y * float(s->height())), 0, s->height() - 1));
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
    }
    return c;
}

/// Where the glyphs of a centred line fall: about 0.6 em a character, one em high. Other
/// alignments are measured over their whole rect.
eng::Rect inkBox(const eng::Text& text) {
    const eng::Rect r = text.gameObject().getComponent<eng::UIRect>()->screenRect();
    if (text.alignment != eng::Text::Alignment::MiddleCenter) return r;
    const float w = std::min(r.size().x, 0.6f * float(text.fontSize) * float(text.text.size()));
    const float h = std::min(r.size().y, float(text.fontSize));
    const glm::vec2 c = r.center();
    return {{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}};
}

TEST(PromoLegibility, EveryBannerLabelReadsOnEveryPromotionImage) {
    eng::TypeRegistry types;
    player::registerAll(types);
    std::ostringstream problems;
    int measured = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".json" || name == "build") continue;
        std::ifstream file(entry.path());
        const std::string json((std::istreambuf_iterator<char>(file)), {});
        if (json.find("\"LocalAdsBanner\"") == std::string::npos) continue;
        player::GameHost host(types, kAssets);
        eng::Runtime& rt = host.runtime();
        ASSERT_TRUE(rt.loadSceneNow(name)) << name;
        rt.step(1.0f / 60.0f);
        for (LocalAdsBanner* banner : rt.findObjectsOfType<LocalAdsBanner>(true)) {
            eng::Image* picture = banner->getComponent<eng::Image>();
            ASSERT_NE(picture, nullptr) << banner->gameObject().path();
            // The banner's subtree in draw order: parents first, earlier siblings first.
            std::vector<eng::GameObject*> drawn;
            const auto walk = [&drawn](auto& self, eng::GameObject& o) -> void {
                drawn.push_back(&o);
                for (eng::Transform* c : o.transform().children()) self(self, c->gameObject());
            };
            walk(walk, banner->gameObject());
            for (std::size_t ti = 0; ti < drawn.size(); ++ti) {
                const eng::Text* text = drawn[ti]->getComponent<eng::Text>();
                if (!text || text->text.empty()) continue;
                const eng::Rect ink = inkBox(*text);
                for (std::size_t i = 0; i < banner->AdsImages.size(); ++i) {
                    picture->sprite = banner->AdsImages[i];
                    double worst = 1e9;
                    for (int sx = 0; sx <= 24; ++sx) {
                        for (int sy = 0; sy <= 6; ++sy) {
                            const glm::vec2 p =
                                ink.min + ink.size() * glm::vec2(sx / 24.0f, sy / 6.0f);
                            // A white screen behind, the worst case for light text.
                            eng::Color back{1, 1, 1, 1};
                            for (std::size_t d = 0; d < ti; ++d) {
                                const auto* img = drawn[d]->getComponent<eng::Image>();
                                const auto* r = drawn[d]->getComponent<eng::UIRect>();
                                if (!img || !r || !drawn[d]->activeInHierarchy() ||
                                    !r->screenRect().contains(p)) {
                                    continue;
                                }
                                back = over(paint(*img, p), back);
                            }
                            worst = std::min(worst, contrast(text->color, back));
                        }
                    }
                    ++measured;
                    // 4.5:1, the usual floor for body text; a label on a moving picture
                    // should not lean on being large.
                    if (worst < 4.5) {
                        problems << "\n  " << name << ": " << drawn[ti]->path() << " on image " << i
                                 << ": contrast " << worst << ":1";
                    }
                }
            }
        }
    }
    EXPECT_GE(measured, 3) << "no banner label was measured";
    EXPECT_TRUE(problems.str().empty()) << "labels below 4.5:1 contrast:" << problems.str();
}

}  // namespace
}  // namespace game
