/*
 * Layers are found by a linear scan over their numbers, and flavours are written straight into the
 * splines' own records; null references in the list are passed over.
 */
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamSplineManager.h"

namespace Game::IceCreamSystem::Managers {

Base::CreamSpline* CreamSplineManager::GetCreamByLayer(int layer) const {
    for (const auto& s : _iceCreamSplines) {
        if (s && s->CreamInfo.Layer == layer) return s.get();
    }
    return nullptr;
}

void CreamSplineManager::UpdateCreamInfos(const std::vector<Base::CreamInfo>& creamInfos) const {
    for (const Base::CreamInfo& info : creamInfos) {
        // A layer listed twice ends with the later entry's flavour, and a layer that no entry
        // names keeps the one it had.
        if (Base::CreamSpline* s = GetCreamByLayer(info.Layer))
            s->CreamInfo.CreamType = info.CreamType;
    }
}

std::vector<const Base::CreamInfo*> CreamSplineManager::GetIceCreamInfos() const {
    std::vector<const Base::CreamInfo*> out;
    out.reserve(_iceCreamSplines.size());
    for (const auto& s : _iceCreamSplines) {
        if (s) out.push_back(&s->CreamInfo);
    }
    return out;
}

}  // namespace Game::IceCreamSystem::Managers
