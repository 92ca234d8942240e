#include "game/app/sparkleGift.h"

#include <cstddef>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace game {

void sparkleGift::reflect(eng::Reflect<sparkleGift>& r) {
    r.staticField("sparkles", &sparkleGift::sparkles)
        .field("glitter", &sparkleGift::glitter)
        .field("twinkle", &sparkleGift::twinkle)
        .method("giveSparkles", &sparkleGift::giveSparkles);
}

namespace {
constexpr float kPopSeconds = 0.45f;
constexpr float kPopStagger = 0.05f;  ///< seconds between one star's pop and the next's
constexpr float kPopRise = 40.0f;     ///< screen pixels a star rises into its place
}  // namespace

void sparkleGift::start() {
    // A scene reached after the reward shows its glitter at once, without the pop.
    if (sparkles) showGlitter(false);
}

void sparkleGift::giveSparkles() {
    sparkles = true;
    showGlitter(true);
    if (eng::AudioSource* chime = getComponent<eng::AudioSource>()) chime->play();
}

void sparkleGift::showGlitter(bool pop) {
    eng::Tweens& tweens = eng::tweens(runtime());
    for (const eng::Ref<eng::GameObject>& ref : glitter) {
        eng::GameObject* g = ref.get();
        if (!g || g->activeSelf()) continue;  // shown already: a second reward only chimes
        g->setActive(true);
        const auto& children = g->transform().children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            eng::Transform& star = *children[i];
            const float delay = float(i) * kPopStagger;
            if (pop && star.gameObject().getComponent<eng::UIRect>()) {
                // Each star floats up into its place as it fades in.
                const float y = star.localPosition().y;
                star.setLocalPosition(star.localPosition() - glm::vec3(0.0f, kPopRise, 0.0f));
                tweens.moveLocalY(star, y, kPopSeconds).setDelay(delay);
            }
            // Alpha, not scale: a text's glyph keeps its size when its rect shrinks.
            for (eng::Graphic* graphic : star.gameObject().getComponents<eng::Graphic>()) {
                const float alpha = graphic->color.a;
                const auto get = [graphic] { return graphic->color.a; };
                const auto set = [graphic](const float& a) { graphic->color.a = a; };
                if (pop) {
                    graphic->color.a = 0.0f;
                    tweens.to(*graphic, get, set, alpha, kPopSeconds).setDelay(delay);
                }
                if (twinkle > 0.0f) {
                    // Staggered over one twinkle so the stars never pulse together.
                    const float phase = twinkle * float(i) / float(children.size());
                    tweens.to(*graphic, get, set, alpha * 0.25f, twinkle * 0.5f)
                        .setDelay((pop ? kPopSeconds + delay : 0.0f) + phase)
                        .setLoops(-1, eng::LoopType::Yoyo)
                        .setEase(eng::Ease::InOutSine);
                }
            }
        }
    }
}

}  // namespace game
