// SelectColor: the slime colour choice. The number picked here stays in `colorVal` for the
// rest of the run; later scenes dress their slime in the material of that number.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"

namespace game {

class SelectColor : public eng::Script {
  public:
    static void reflect(eng::Reflect<SelectColor>& r);

    /// Entry n is the display object shown for colour n.
    std::vector<eng::Ref<eng::GameObject>> Obj;
    /// The panel holding the colour buttons; closed once a colour is picked.
    eng::Ref<eng::GameObject> selectionPanel;
    /// The chosen colour number, an index into every reader's own list. Cross-scene state:
    /// 0 at process start, never stored.
    static inline int colorVal = 0;

    void start() override;
    /// Bound to the colour buttons; `colr` is 0-based.
    void selectClr(int colr);

  private:
    /// Shows only Obj[n]; false (with an error line, nothing changed) when there is no Obj[n].
    bool showOnly(int n);
};

}  // namespace game
