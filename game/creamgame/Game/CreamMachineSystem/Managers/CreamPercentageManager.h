// CreamPercentageManager: the pieces laid in the current pass, and the pass's score.
#pragma once

#include <vector>

#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"

namespace Game::CreamMachineSystem::Managers {

class CreamPercentageManager {
  public:
    using CreamInfo = IceCreamSystem::Base::CreamInfo;

    void AddCurrent(const CreamInfo& creamInfo) { _creamInfos.push_back(creamInfo); }
    /// 100 × (pieces whose flavour is their layer's, counted once per matching layer entry) /
    /// (pieces laid), as a whole count over n so that a perfect pass is exactly 100; a pass
    /// without pieces scores 0. Forgets the pass's pieces.
    float CalculatePercentage(const std::vector<const CreamInfo*>& level);

    const std::vector<CreamInfo>& current() const { return _creamInfos; }

  private:
    std::vector<CreamInfo> _creamInfos;
};

}  // namespace Game::CreamMachineSystem::Managers
