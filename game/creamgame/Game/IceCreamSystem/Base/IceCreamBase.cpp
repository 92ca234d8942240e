/*
 * Walks the object tree to gather the layer splines and hands them to a new CreamSplineManager.
 * Objects activated later are not picked up until Initialize runs again.
 */
#include "game/creamgame/Game/IceCreamSystem/Base/IceCreamBase.h"

#include "engine/core/Transform.h"

namespace Game::IceCreamSystem::Base {

namespace {
void collect(const eng::GameObject& o, std::vector<eng::Ref<CreamSpline>>& out) {
    // An inactive object hides its whole subtree, since the recursion stops here.
    if (!o.activeInHierarchy()) return;
    for (CreamSpline* s : o.getComponents<CreamSpline>()) out.emplace_back(*s);
    // Parents come before their children, and siblings keep their order.
    for (const eng::Transform* child : o.transform().children()) collect(child->gameObject(), out);
}
}  // namespace

void IceCreamBase::reflect(eng::Reflect<IceCreamBase>& r) {
    r.readOnly("CreamSplineManager", [](const IceCreamBase& b) {
        return b.CreamSplineManager ? b.CreamSplineManager->splines()
                                    : std::vector<eng::Ref<CreamSpline>>{};
    });
}

void IceCreamBase::Initialize() {
    std::vector<eng::Ref<CreamSpline>> splines;
    collect(gameObject(), splines);
    CreamSplineManager = std::make_unique<Managers::CreamSplineManager>(std::move(splines));
}

}  // namespace Game::IceCreamSystem::Base
