#include "game/creamgame/Game/CreamMachineSystem/Managers/CreamPercentageManager.h"

namespace Game::CreamMachineSystem::Managers {

float CreamPercentageManager::CalculatePercentage(const std::vector<const CreamInfo*>& level) {
    // Adding 100 / n to itself n times in float falls short of 100 for many n: count instead.
    const std::size_t n = _creamInfos.size();
    std::size_t matches = 0;
    for (const CreamInfo* wanted : level) {
        if (!wanted) continue;
        for (const CreamInfo& laid : _creamInfos) {
            if (laid.Layer == wanted->Layer && laid.CreamType == wanted->CreamType) ++matches;
        }
    }
    _creamInfos.clear();
    if (n == 0) return 0.0f;
    return static_cast<float>(100.0 * static_cast<double>(matches) / static_cast<double>(n));
}

}  // namespace Game::CreamMachineSystem::Managers
