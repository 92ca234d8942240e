// VibrationManager: the haptic feedback service. Turns a named kind of pulse into a request of
// the haptics kit, with one switch that silences most of them for the whole game. A plain
// object made on first use; it belongs to no scene.
#pragma once

#include <memory>

namespace eng {
class Runtime;
template <class T>
class Reflect;
}  // namespace eng

namespace game {

class VibrationManager {
  public:
    static void reflect(eng::Reflect<VibrationManager>& r);

    /// The one service, made on first use with pulses switched on.
    static VibrationManager& Instance();

    /// Gates every operation but SelectionVibration and StopContinueVibration.
    bool isVibrate = true;

    // Each request goes to the haptics kit of `runtime` (the caller's); a runtime without kits
    // skips it. The service itself outlives runtimes, so it keeps none.
    void SoftVibration(const eng::Runtime& runtime);
    void LightVibration(const eng::Runtime& runtime);
    void MediumVibration(const eng::Runtime& runtime);
    void HeavyVibration(const eng::Runtime& runtime);
    void FailureVibration(const eng::Runtime& runtime);
    void SelectionVibration(const eng::Runtime& runtime);
    void TransientHaptic(const eng::Runtime& runtime);
    /// `duration` in seconds.
    void ContinueVibaration(const eng::Runtime& runtime, float intensity, float sharpnes,
                            float duration);
    void StopVibration(const eng::Runtime& runtime);
    void StopContinueVibration(const eng::Runtime& runtime);
    /// Kept for callers of pattern files, which the game does not ship.
    void PlayAHAP(int index);

    /// The slot behind Instance(); empty until first use. Reflected as whether it is filled.
    static inline std::unique_ptr<VibrationManager> instance;

  private:
    VibrationManager() = default;
};

}  // namespace game
