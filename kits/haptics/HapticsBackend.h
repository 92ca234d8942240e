// What the game asks of a haptics package. A back end implements:
//   pulse, transient, continuous, stop.
// Each request carries the package's extras too; their defaults are the "off" values the game
// always leaves them at. Requests take effect at once; none calls back.
#pragma once

#include <optional>
#include <string_view>

namespace kits::haptics {

/// The preset pulses a phone offers.
enum class HapticKind {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

/// "selection", "success", "warning", "failure", "lightImpact", ... as traces spell them.
std::string_view toString(HapticKind kind);

/// One preset pulse.
struct PulseRequest {
    HapticKind kind = HapticKind::Selection;
    bool vibrateFallback = false;  ///< buzz the plain vibrator where haptics are missing
    bool rumble = false;           ///< also rumble a connected gamepad
};

/// One short tap of a chosen feel.
struct TransientRequest {
    float intensity = 0.5f;  ///< 0..1
    float sharpness = 0.5f;  ///< 0..1
    bool rumble = false;     ///< also rumble a connected gamepad
};

/// A steady buzz that lasts `duration` unless stopped.
struct ContinuousRequest {
    float intensity = 1.0f;  ///< 0..1
    float sharpness = 0.5f;  ///< 0..1
    float duration = 0.0f;   ///< seconds
    /// The pulse that devices without continuous haptics play instead; none: nothing.
    std::optional<HapticKind> fallbackKind = std::nullopt;
    bool rumble = false;        ///< also rumble a connected gamepad
    bool threaded = false;      ///< run the buzz's timing on a thread of its own
    bool fullIntensity = true;  ///< play at the intensity given, not scaled by the device
};

/// Ends the continuous buzz, if one is running.
struct StopRequest {
    bool rumble = false;  ///< also stop a gamepad's rumble
};

/// The haptics package as the game sees it. Main thread only.
class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;

    /// Plays one preset pulse.
    virtual void pulse(const PulseRequest& request) = 0;
    /// Plays one transient tap.
    virtual void transient(const TransientRequest& request) = 0;
    /// Starts a continuous buzz, replacing one already running.
    virtual void continuous(const ContinuousRequest& request) = 0;
    /// Stops the continuous buzz.
    virtual void stop(const StopRequest& request) = 0;
};

}  // namespace kits::haptics
