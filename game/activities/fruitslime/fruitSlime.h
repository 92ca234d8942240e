// fruitSlime: the fruit slime activity. Fourteen containers, taken in any order, each opened
// and worked into the bowl (taps, held tool buttons, dragged tools); then the slime is stirred
// to its end colour and the activity panel comes up.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace game {

class fruitSlime : public eng::Script {
  public:
    static void reflect(eng::Reflect<fruitSlime>& r);

    // ---- scene: container n is slimeObj[n - 1], its cap capObj[n - 1] ----
    std::vector<eng::Ref<eng::GameObject>> slimeObj;
    std::vector<eng::Ref<eng::GameObject>> capObj;
    /// The six lipstick slices the knife cuts off, in cut order.
    std::vector<eng::Ref<eng::GameObject>> lipsParts;
    /// Paint spheres of the painting tools: [0] tool 11, [1] tool 12, [2] tool 9.
    std::vector<eng::Ref<eng::GameObject>> paintSphare;
    /// Camera marks: [0] the work view, [1] the overview, [2] the mixing view.
    std::vector<eng::Ref<eng::Transform>> camPos;
    /// Work places: container n comes to entry n - 1.
    std::vector<eng::Ref<eng::Transform>> objPos;
    /// Holds whatever has fallen into the bowl; sinks while the slime is stirred.
    eng::Ref<eng::GameObject> objP;
    eng::Ref<eng::GameObject> orangeBtn;
    eng::Ref<eng::GameObject> rotateObj;
    eng::Ref<eng::GameObject> kiviBtn;
    eng::Ref<eng::GameObject> lipstickBtn;
    eng::Ref<eng::GameObject> lSbottm;
    eng::Ref<eng::GameObject> lipSpiece;
    eng::Ref<eng::GameObject> knife;
    eng::Ref<eng::GameObject> moveKnifeBtn;
    eng::Ref<eng::GameObject> lemonBtn;
    eng::Ref<eng::GameObject> grapeObj;
    eng::Ref<eng::GameObject> slime;
    eng::Ref<eng::GameObject> handle;
    eng::Ref<eng::GameObject> handleBtn;
    eng::Ref<eng::GameObject> dropBtn;

    // ---- state ----
    int countBlend = 0;  ///< stage-1 pieces dropped
    int countPiece = 0;  ///< lipstick slices cut, 0 to 5
    int countLemon = 0;  ///< lemon pieces squeezed, 0 to 1
    int countDrop = 0;   ///< drop cycles, 0 to 3
    /// Stages finished, 0 to 14; 15 once the mixing is set up.
    int countObj = 0;
    bool startBlend = false;     ///< orange button held
    bool moveLS = false;         ///< lipstick button held
    bool moveKnifedown = false;  ///< knife button held
    bool moveLemon = false;      ///< lemon button held
    bool paintNail = false;      ///< painting tool held
    bool movehandle = false;     ///< handle button held
    bool dospray = false;        ///< spray held
    bool movedrop = false;       ///< drop button held
    bool mixSlime = false;       ///< stirring under way

    // ---- scene ----
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> orange;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> lemonPiece;
    /// [0] drops in stage 13, [1] in stage 14.
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> strawberyPiece;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> drops;

    // ---- state (single precision on purpose: the knife's cut window relies on it) ----
    /// The squeeze stages' progress: a blend weight counted up to 100.
    float orangeVal = 0.0f;
    float lipSval = 0.0f;   ///< lipstick base turn, degrees
    float moveVal = 0.0f;   ///< lipstick stick height
    float knifeVal = 0.0f;  ///< knife height; kKnifeRest at rest
    float nailTime = 0.0f;  ///< seconds of painting or spraying held

    // ---- scene ----
    /// After cut k + 1 the knife waits at x = knifePosX[k].
    std::vector<float> knifePosX;
    /// The contents of container 2.
    std::vector<eng::Ref<eng::Rigidbody>> lemonObj;
    /// Start height of the lipstick stick.
    float pmovval = 0.0f;
    /// Spray mist of stage 5.
    eng::Ref<eng::ParticleSystem> part1;

    // ---- state ----
    float movePos = 0.0f;  ///< height of objP while stirring
    float timeVal = 0.0f;  ///< seconds of stirring

    // ---- scene: sounds ----
    eng::Ref<eng::AudioSource> sprayS;
    eng::Ref<eng::AudioSource> lemonS;
    eng::Ref<eng::AudioSource> blendMS;
    eng::Ref<eng::AudioSource> popS;
    eng::Ref<eng::AudioSource> knifeS;
    eng::Ref<eng::AudioSource> squishS;
    eng::Ref<eng::AudioSource> rotateS;
    eng::Ref<eng::AudioSource> rotateLipS;
    eng::Ref<eng::AudioSource> nailS;
    eng::Ref<eng::AudioSource> paintS;
    eng::Ref<eng::AudioSource> machineS;
    eng::Ref<eng::AudioSource> clothS;
    eng::Ref<eng::AudioSource> dropoS;
    eng::Ref<eng::AudioSource> waterdropS;
    /// Carried by the scene; the activity never plays it.
    eng::Ref<eng::AudioSource> clickS;
    eng::Ref<eng::AudioSource> capClickS;
    eng::Ref<eng::AudioSource> slimeS;
    /// Its colour is the slime's end colour.
    std::shared_ptr<eng::Material> slimeEndClr;
    /// Hidden at start when the activity was already done.
    eng::Ref<eng::GameObject> selectionPanel;
    eng::Ref<eng::GameObject> activityPanel;

    // ---- state ----
    /// The current stage: the number of the last container picked; 0 before the first.
    int val = 0;

    static constexpr float kKnifeRest = 1.46f;

    void start() override;
    void update() override;

    // ---- called by name, by tween completions and by the scene's buttons ----
    void moveCam();
    void moveCam2();
    void disableCollider();
    void playvib();
    void playSpray();
    void pressOrangeBtn();
    void stopOrangeBtn();
    void pressLemon();
    void stopLemon();
    void handleDown();
    void handleup();
    void pressDropBtn();
    void stopDropBtn();
    void pressLipstick();
    void stoplipstick();
    void moveKnife();
    void stopKnife();
    void NailBtndwon();
    void NailBtnup();
    void sprayDown();
    void sparyUp();

    /// Opens the container of the current stage as its contents need; `cap` is the one tapped.
    void clickCap(eng::Ref<eng::GameObject> cap);
    /// Morphs a tapped piece (stage 1) or the kiwi's container (stage 7) over 20 frames.
    eng::Routine playBlend(eng::Ref<eng::GameObject> obj);

  private:
    void enableBtn();
    void stageCounted();
    /// A step to run when a tween ends; it does nothing once this script is gone.
    std::function<void()> then(void (fruitSlime::*step)());
    void checkLists();
    void tapHandling();
    void pickContainer(eng::GameObject& hit, eng::Collider& collider);
    void tapPiece(eng::GameObject& hit, eng::Collider& collider);
    void tapCap(eng::GameObject& hit, eng::Collider& collider);
    void tapKiwi(eng::GameObject& hit);
    void countCheck();
    void orangeStep();
    void lipstickStep();
    void knifeStep();
    void lemonStep();
    void paintStep();
    void handleStep();
    void sprayStep();
    void dropStep();
    void mixSetUp();
    void stirStep();
    void finishCheck();

    // Completion steps of clickCap.
    void pour();
    void grapePour();
    void toolReady(eng::Ref<eng::GameObject> cap);
    void handleLift();
    void lemonReady();
    void kiwiReady();
    void handleReady();
    void knifeReady();

    void startHaptics();
    void stopHaptics();
    /// A hold button's press: its flag set, its sound on, the haptic tick started.
    void hold(bool& flag, const eng::Ref<eng::AudioSource>& sound);
    /// Its release: the flag cleared, the sound and the tick stopped.
    void letGoOf(bool& flag, const eng::Ref<eng::AudioSource>& sound);
    /// Entry n - 1 of a scene list, or null (said once at start when the list is short).
    eng::GameObject* container(int n) const;
    eng::GameObject* cap(int n) const;
    eng::GameObject* paintSphere(int stage) const;
    eng::Transform* camera() const;
};

}  // namespace game
