// maskScene: the mask-making activity. A chain of stages, each switched on by its flag and
// ended by its own completion step: the mask choice, the jar's pour, two pounding stages, the
// slime pour, the spin, the squeeze, the tip into the machine, the machine fill and the liquid
// mask; then the scene "character" puts the mask on.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/activities/shared/SceneParts.h"

namespace game {

class maskScene : public eng::Script {
  public:
    static void reflect(eng::Reflect<maskScene>& r);

    // ---- scene: the vessels and what they carry ----
    /// The pounder: slides in and out along its local x, hops onto each pound, spins.
    eng::Ref<eng::GameObject> mortar;
    /// The vessel: carries the pounded mass and the slimes from the end of the first pounding.
    eng::Ref<eng::GameObject> pestle;
    /// Holds the pieces dropped from the jar.
    eng::Ref<eng::GameObject> objP;
    /// The pounded mass (a skinned mesh in the mask's material).
    eng::Ref<eng::GameObject> mainObj;
    eng::Ref<eng::GameObject> scaleP;
    eng::Ref<eng::GameObject> bowl;
    /// Held to squeeze.
    eng::Ref<eng::GameObject> morterBtn;
    eng::Ref<eng::GameObject> machine;
    /// Tapped to tip the vessel into the machine.
    eng::Ref<eng::GameObject> pestleBtn;
    /// Held to spin.
    eng::Ref<eng::GameObject> rotateBtn;
    /// The pounder's spinning parent.
    eng::Ref<eng::GameObject> mortarP;
    /// Receives the finished mask.
    eng::Ref<eng::GameObject> tray;
    static inline int countItm = 0;  ///< pounds counted in the current pounding stage
    /// The four piles grown by the first pounding.
    std::vector<eng::Ref<eng::GameObject>> p1;
    /// Per mask: the jar (its child 0 is where pieces drop from) and the piece it drops.
    std::vector<eng::Ref<eng::GameObject>> jar;
    std::vector<eng::Ref<eng::GameObject>> jarObj;

    // ---- stage flags, in stage order where they are switched on ----
    bool moveMortar = false;
    bool moveJar = false;
    bool rotateSlime = false;
    bool move2mortar = false;
    bool morterBlend = false;
    bool movePslime = false;
    bool playLiquid = false;
    bool rotateMortar = false;

    int count = 0;   ///< piles grown, 0..4
    int objVal = 0;  ///< pieces dropped, 0..8

    // ---- scene: the slimes and the mask ----
    eng::Ref<eng::SkinnedMeshRenderer> slime1;        ///< the coloured slime in the bowl
    eng::Ref<eng::SkinnedMeshRenderer> pestleSlime;   ///< the mix in the vessel
    eng::Ref<eng::SkinnedMeshRenderer> machineSlime;  ///< the mix entering the machine
    eng::Ref<eng::SkinnedMeshRenderer> maskLiquid;    ///< the liquid mask forming
    eng::Ref<eng::SkinnedMeshRenderer> maskRemoving;  ///< the finished mask on the tray
    eng::Ref<eng::ParticleSystem> partMachine;
    eng::Ref<eng::ParticleSystem> partDrop;
    eng::Ref<eng::ParticleSystem> part2;
    /// Per mask: the dust of a pound.
    std::vector<eng::Ref<eng::ParticleSystem>> dustPart;

    float liquidVal = 0.0f;  ///< the liquid mask's weight
    float rotateVal = 0.0f;  ///< spin angle, degrees
    float timeVal = 0.0f;    ///< seconds spun
    /// The chosen mask, 1-based; 0 before a choice. Cross-scene state: the character scene
    /// dresses its masks by it.
    static inline int maskVal = 0;
    /// Per mask: the mask material.
    std::vector<std::shared_ptr<eng::Material>> Pmat;
    eng::Ref<eng::AudioSource> mortarS;
    eng::Ref<eng::AudioSource> createS;
    eng::Ref<eng::AudioSource> morterRotateS;
    eng::Ref<eng::AudioSource> slimeS;
    eng::Ref<eng::AudioSource> machineS;
    /// The slime material of each colour number.
    std::vector<std::shared_ptr<eng::Material>> slimeMat;
    eng::Ref<eng::GameObject> selectionPanel;
    /// Per mask: the machine's particle colour.
    std::vector<eng::Color> partColor;
    /// The blend weight the slime pour, the second pounding, the squeeze and the fill share.
    float bVal = 0.0f;

    /// Masks there are lists for: a choice outside 1..this is refused.
    int masks() const;

    void start() override;
    void update() override;

    // ---- called by the scene's buttons and by scheduled calls ----
    void selectMask(int val);
    void startRotate();
    void stopRotate();
    void playBlend1();
    void stopBlend1();
    void rotatePestle();
    void createObj();
    void loadScene();

  private:
    void touchInput();
    void hop(const glm::vec3& at);
    void destroyPestleChildren();

    // The stages, and the completion steps that chain them.
    void jarArrived();
    void pour();
    void startPouring();
    void firstPoundingStarts();
    void pound1(const glm::vec3& at);
    void firstPoundingEnds();
    void slimePourStarts();
    void slimePour();
    void secondPoundingStarts();
    void pound2(const glm::vec3& at);
    void spinReady();
    void spin();
    void squeeze();
    void readyToTip();
    void tipped();
    void machineFill();
    void liquidMask();

    /// Starts the tween `make` builds on `target` and runs `step` when it completes; without
    /// the target, runs `step` at once.
    template <class MakeTween>
    void tweenThen(eng::Transform* target, MakeTween make, void (maskScene::*step)());

    /// Entry `maskVal - 1` of a per-mask list, or null with one error line.
    template <class T>
    T* perMask(const std::vector<eng::Ref<T>>& list, const char* what) const {
        return parts_.need(list, maskVal - 1, what);
    }
    /// The chosen mask's material, or null.
    const eng::Material* maskMaterial() const;

    activity::SceneParts parts_{*this, "maskScene"};
};

}  // namespace game
