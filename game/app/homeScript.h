// homeScript: the navigation buttons of activity scenes: any scene by name, or back to the
// activity chosen on the selection screen. Neither shows a loading screen or an ad.
#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class homeScript : public eng::Script {
  public:
    static void reflect(eng::Reflect<homeScript>& r);

    void Home(std::string home1);
    /// Reopens the activity chosen last; with none chosen yet it logs an error and stays.
    void activityScene();
};

}  // namespace game
