// macaronSlime: the macaron slime activity. Eleven containers, taken in any order, each opened
// and emptied onto the slime with its own tool (a hold button, the needle, the knife, the
// spray); then the slime is rubbed to its end colour and the activity panel comes up.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "game/activities/shared/SceneParts.h"

namespace game {

class macaronSlime : public eng::Script {
  public:
    static void reflect(eng::Reflect<macaronSlime>& r);

    // ---- scene: container n is slimeObj[n - 1], its cap capObj[n - 1] ----
    std::vector<eng::Ref<eng::GameObject>> slimeObj;
    std::vector<eng::Ref<eng::GameObject>> capObj;
    /// Camera places: [0] close to the picked container, [1] the overview, [2] the final mix.
    std::vector<eng::Ref<eng::Transform>> camPos;
    /// Work places: container n comes to entry n - 1.
    std::vector<eng::Ref<eng::Transform>> objPos;
    eng::Ref<eng::GameObject> slime;
    eng::Ref<eng::GameObject> b4Button;
    /// Collects whatever the containers let go; sinks while the slime is rubbed.
    eng::Ref<eng::GameObject> objP;
    eng::Ref<eng::GameObject> b10Button;
    eng::Ref<eng::GameObject> b2Button;
    eng::Ref<eng::GameObject> b3Button;
    eng::Ref<eng::GameObject> b7Button;
    eng::Ref<eng::GameObject> b5Button;
    eng::Ref<eng::GameObject> b11Button;
    eng::Ref<eng::GameObject> b8Button;
    /// Its children are the knife's targets.
    eng::Ref<eng::GameObject> Parts;
    eng::Ref<eng::GameObject> knife;
    eng::Ref<eng::GameObject> needle;
    /// The spray head of container 6; it bobs while spraying.
    eng::Ref<eng::GameObject> sparyPin;
    /// The pin of container 5.
    eng::Ref<eng::GameObject> spary2Pin;

    // ---- state ----
    /// The container being worked on, 1..11; 0 until the first pick (not reset at start).
    int val = 0;
    /// Finished stages; 12 once the final mix has begun.
    int countObj = 0;
    /// Which of the two pieces of container 2 or 7 is being squeezed.
    int countB2 = 0;
    /// The running hold stage's blend weight, shared by all hold stages.
    float blendVal = 0.0f;
    float sparyTime = 0.0f;  ///< seconds sprayed
    float timeVal = 0.0f;    ///< seconds rubbed
    float movePos = 0.0f;    ///< height of objP while rubbing
    bool playB4 = false;
    bool playB10 = false;
    bool playB2 = false;
    bool playB3 = false;
    bool playB7 = false;
    bool playB5 = false;
    bool playB11 = false;
    bool playB8 = false;
    bool playB6 = false;  ///< the spray is on
    bool mixSlime = false;
    /// True from the start until the finish has run once.
    bool completeMix = true;

    // ---- scene: the meshes of each hold stage (blend shape 0 driven) ----
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B4;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B10;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B2;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B3;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B7;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B5;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B11;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B8;

    /// Pieces hit by the knife and by the needle since the stage that counts them last reset
    /// them. Cross-scene state: the touch triggers raise them, this activity resets them.
    static inline int countHit = 0;
    static inline int countHitneedle = 0;

    // ---- scene ----
    eng::Ref<eng::ParticleSystem> partSpray;
    eng::Ref<eng::AudioSource> squishS;
    eng::Ref<eng::AudioSource> sandS;
    eng::Ref<eng::AudioSource> sandS2;
    eng::Ref<eng::AudioSource> CreamS;
    eng::Ref<eng::AudioSource> sprayS;
    eng::Ref<eng::AudioSource> dropS;
    eng::Ref<eng::AudioSource> slimeS;
    eng::Ref<eng::AudioSource> clickS;
    eng::Ref<eng::AudioSource> capS;
    std::shared_ptr<eng::Material> slimeEndClr;
    eng::Ref<eng::GameObject> selectionPanel;
    eng::Ref<eng::GameObject> activityPanel;

    /// The knife's and the needle's marks: their stages end at these counts or above.
    static constexpr int kKnifePieces = 35;
    static constexpr int kNeedlePieces = 24;

    void awake() override;
    void start() override;
    void update() override;

    // ---- called by name, by tween completions and by the scene's buttons ----
    void moveCam();
    void moveCam2();
    void disableCollider();
    void enableCollider();
    void playvib();
    void B4Down();
    void B4Up();
    void B10Down();
    void B10Up();
    void B2Down();
    void B2Up();
    void B7Down();
    void B7Up();
    void B3Down();
    void B3Up();
    void B5Down();
    void B11Down();
    void B11Up();
    void B8Down();
    void B8Up();
    void sprayDown();
    void sparyUp();
    /// Opens container `val` as its contents need; `cap` is the one tapped.
    void clickCap(eng::Ref<eng::GameObject> cap);

  private:
    /// Container `val`, or null.
    eng::GameObject* container() const;
    eng::GameObject* meshObject(const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& list, int i,
                                const char* what);
    void sendAway(eng::GameObject* object, float delay);

    void touchInput();
    void pick(eng::GameObject& hit, eng::Collider& collider);
    void tapCap(eng::GameObject& hit, eng::Collider& collider);
    void enableBtn();
    void stageCounted();
    void startHaptics();
    void stopHaptics();
    void press(bool& flag, const eng::Ref<eng::AudioSource>& sound, const char* what);
    void release(bool& flag, const eng::Ref<eng::AudioSource>& sound, const char* what);

    // Openings and their completion steps.
    void fling(eng::GameObject& cap, float delay);
    eng::TweenHandle tilt(eng::GameObject& box);
    void showB2();
    void showB7();
    void showB4();
    void showB8();
    void showB10();
    void showB11();
    void needleReady();
    void knifePreparation();

    // The per-frame tool stages.
    /// Adds `step` to the shared weight while it is below 100; true once it is not.
    bool squeeze(const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& meshes, float step);
    void endHold(bool& flag, const eng::Ref<eng::GameObject>& button, const char* buttonName);
    void stageB4();
    void stageB10();
    void stageTwoPieces(bool& flag, const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& pieces,
                        const eng::Ref<eng::GameObject>& button, const char* name,
                        const char* buttonName, bool sayFirst);
    void stageB3();
    void stageB5();
    void stageB11();
    void stageB8();
    void throwB8();
    void sprayStage();
    void knifeStage();
    void needleStage();
    void finalMix();
    void rub();
    void finish();

    activity::SceneParts parts_{*this, "macaronSlime"};
};

}  // namespace game
