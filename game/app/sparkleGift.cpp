#include "game/app/sparkleGift.h"

#include <cstddef>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {
constexpr float kPopSeconds = 0.35f;
constexpr float kPopStagger = 0.04f;  ///< seconds between one dot's pop and the next's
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
            eng::Transform& dot = *children[i];
            const glm::vec3 size = dot.localScale();
            float settled = 0.0f;
            if (pop) {
                dot.setLocalScale(glm::vec3(0.0f));
                tweens.scale(dot, size, kPopSeconds)
                    .setDelay(float(i) * kPopStagger)
                    .setEase(eng::Ease::OutBack);
                settled = kPopSeconds + float(i) * kPopStagger;
            }
            if (twinkle > 0.0f) {
                // Staggered over one twinkle so the dots never pulse together.
                const float phase = twinkle * float(i) / float(children.size());
                tweens.scale(dot, size * 0.35f, twinkle * 0.5f)
                    .setDelay(settled + phase)
                    .setLoops(-1, eng::LoopType::Yoyo)
                    .setEase(eng::Ease::InOutSine);
            }
        }
    }
}

}  // namespace game
