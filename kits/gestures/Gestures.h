// The touch gesture kit: fingers on scene objects. The `Gestures` module follows every finger
// of the frame, lands new ones on the objects that carry gesture components, sends finger down
// and finger up, and lets the drag components move their objects with the fingers they hold.
//
// What a phone back end would replace:
// - where fingers come from: here the frame's touches in eng::Input (finger id, phase,
//   position); a phone back end would feed its own touch stream into the same records;
// - nothing else: landing, the events, drags and constraints are plain scene logic and stay.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"

namespace kits::gestures {

/// One finger on the screen, as the kit follows it from the frame it begins to the frame it
/// ends or is cancelled.
struct Finger {
    int id = 0;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    glm::vec2 position{0.0f};  ///< this frame, screen pixels, origin bottom-left
    glm::vec2 previous{0.0f};  ///< the frame before (the same in the frame it began)
    /// It began on something the UI took (a button, a drop-down): never a gesture.
    bool onUi = false;
    /// The object it landed on when it began (null: it landed on none, or that is gone).
    eng::Ref<eng::GameObject> landed;
    glm::vec3 landPoint{0.0f};  ///< world point where its ray met the landed object's bounds
    long long landFrame = 0;    ///< the frame it landed in; 0: it landed on nothing
    long long seenFrame = 0;    ///< the last frame the input reported it
    bool ending() const {
        return phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
    }
};

/// Base of every component a finger can land on (finger down, finger up, the drags). While
/// one is enabled on an active object, fingers that begin over that object's colliders'
/// bounds land on it.
class GestureTarget : public eng::Component {
  public:
    void onEnable() override;
    void onDisable() override;

  protected:
    GestureTarget() = default;
};

/// Base of the components that move their object with a finger they hold.
class FingerMover : public GestureTarget {
  public:
    static void reflect(eng::Reflect<FingerMover>& r);

    /// True: only a finger that landed on this object moves it. False: any finger that did
    /// not begin on the UI does (a drag handle switched on while the finger is already down).
    bool requireGrab = true;

    /// The finger held now, or -1.
    int finger() const { return finger_; }
    bool dragging() const { return finger_ >= 0; }

    void onEnable() override;
    void onDisable() override;

  protected:
    FingerMover() = default;
    /// Starts holding `f`; false when this mover cannot follow it (no camera).
    virtual bool grab(const Finger& f, bool landedNow) = 0;
    /// Moves the object for the finger's position this frame.
    virtual void follow(const Finger& f) = 0;
    /// Applies the object's enabled local-position constraints after a move.
    void constrain();

  private:
    friend class Gestures;
    int finger_ = -1;
};

/// The kit's module: add it to the runtime after the UI module, so it knows which presses the
/// UI took (eng::UI::tookTouch). It runs in phase 5, after button events, before the updates:
/// 1. fingers that begin land on the nearest object (by its colliders' bounds, even switched
///    off ones) that carries an enabled gesture component and is not hidden behind another
///    enabled collider; that object's finger-down bindings run;
/// 2. every enabled drag takes a finger it may hold and moves its object;
/// 3. fingers that end or are cancelled send finger up to the object they landed on, wherever
///    they are, and leave their drags.
/// Trace kind "gestures": op fingerDown, fingerUp, dragStart, dragEnd, with the object's path.
class Gestures final : public eng::RuntimeModule {
  public:
    /// Not owned; add with runtime.addModule(gestures) and remove it before it goes away.
    explicit Gestures(eng::Runtime& runtime) : runtime_(runtime) {}

    void uiEvents() override;

    /// The fingers down this frame (those that ended this frame included), in touch order.
    const std::vector<Finger>& fingers() const { return fingers_; }
    /// The finger with that id, or null.
    const Finger* finger(int id) const;

    /// The object a finger beginning at `px` would land on, and where; null when none.
    eng::GameObject* landingAt(glm::vec2 px, glm::vec3* point = nullptr) const;

    /// The module of `runtime`, or null when the front end added none.
    static Gestures* find(const eng::Runtime& runtime) { return runtime.findModule<Gestures>(); }

  private:
    friend class FingerMover;
    Finger* findFinger(int id);
    void begin(Finger& f);
    void moveDrags();
    void end(const Finger& f);
    void release(FingerMover& mover, const char* why);
    void trace(const char* op, const Finger& f, const eng::GameObject* object,
               std::initializer_list<std::pair<const char*, nlohmann::json>> extra = {}) const;

    eng::Runtime& runtime_;
    std::vector<Finger> fingers_;
};

}  // namespace kits::gestures
