/*
 * Runs a trigger zone from two physics callbacks, with the component's flags choosing what it
 * does. During a stay, the visitor's tag decides: the camera gets titles and the end screen, the
 * player gets the repair. On exit, a repair zone refreshes the leaver's collision mesh, while a
 * zone of another kind hides the titles. Objects are looked up by name on each call and not kept,
 * and a lookup that fails during a stay is reported through say().
 */
#include "game/demo/TriggerContoller.h"

#include "engine/physics/Collider.h"
#include "kits/deform/MeshColliderRefresher.h"
#include "kits/deform/MeshDamage.h"

namespace game::demo {

void TriggerContoller::reflect(eng::Reflect<TriggerContoller>& r) {
    using T = TriggerContoller;
    r.field("Trigger_Text1", &T::Trigger_Text1)
        .field("Trigger_Text2", &T::Trigger_Text2)
        .field("Trigger_Text3", &T::Trigger_Text3)
        .field("Trigger_Text4_End", &T::Trigger_Text4_End)
        .field("Trigger_Repair", &T::Trigger_Repair);
}

namespace {

const char* const kTitles[] = {"Text1", "Text2", "Text3"};

/// The child of `parent` named `name`, inactive ones too.
eng::GameObject* childNamed(eng::GameObject* parent, std::string_view name) {
    // A null parent gives null, so lookups can be nested: without a UI object, the searches for
    // MainCanvas and YouWon both end in null.
    if (!parent) return nullptr;
    for (eng::Transform* t : parent->transform().children()) {
        if (t->gameObject().name() == name) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace

void TriggerContoller::onTriggerStay(eng::Collider& other) {
    eng::GameObject& visitor = other.gameObject();
    if (visitor.compareTag("MainCamera")) {
        // The flags are tested independently, so a zone with two of them set shows two titles.
        if (Trigger_Text1) showTitle(kTitles[0]);
        if (Trigger_Text2) showTitle(kTitles[1]);
        if (Trigger_Text3) showTitle(kTitles[2]);
        if (Trigger_Text4_End) {
            eng::GameObject* won =
                childNamed(childNamed(runtime().find("UI"), "MainCanvas"), "YouWon");
            if (won) {
                won->setActive(true);
            } else {
                say("no UI/MainCanvas/YouWon in the scene; the end is not shown");
            }
            // The camera goes back even when YouWon was not found.
            visitor.transform().setPosition(kRestart);
        }
    }
    if (visitor.compareTag("Player") && Trigger_Repair) {
        if (auto* damage = visitor.getComponent<kits::deform::MeshDamage>()) {
            damage->repair(kRepairSpeed);
        } else {
            say("the player has no MeshDamage; nothing to repair");
        }
    }
}

void TriggerContoller::onTriggerExit(eng::Collider& other) {
    if (!Trigger_Repair) {
        // Whatever leaves, the titles go.
        // Without the titles there is nothing to hide: an exit also comes as the scene
        // unloads, after they are gone, and is no fault.
        eng::GameObject* titles = runtime().find("Titles");
        if (!titles) return;
        for (const char* title : kTitles) {
            // A title that is absent is skipped, and the rest are still hidden.
            if (auto* text = childNamed(titles, title)) text->setActive(false);
        }
        return;
    }
    // The refresh waits for the exit, so it is asked for once per leaving collider and not at each
    // step of the repair.
    if (auto* refresher = other.gameObject().getComponent<kits::deform::MeshColliderRefresher>()) {
        refresher->refresh();
    }
}

void TriggerContoller::showTitle(const char* title) {
    eng::GameObject* text = childNamed(runtime().find("Titles"), title);
    if (!text) {
        say("no Titles in the scene with the title to show");
        return;
    }
    text->setActive(true);
}

void TriggerContoller::say(const char* what) {
    // Stays run every physics step: one line for each zone is enough.
    if (told_) return;
    // One flag serves all messages: after a missing title is logged, a missing MeshDamage in the
    // same zone stays silent.
    told_ = true;
    log().error(std::string("TriggerContoller on \"") + name() + "\": " + what);
}

}  // namespace game::demo
