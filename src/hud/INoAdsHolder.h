#pragma once

namespace tillwave
{

/// What shows the packs' buttons, and is told to take one away when its pack has been bought.
class INoAdsHolder
{
public:
    virtual ~INoAdsHolder() = default;

    virtual void HideNoAds() = 0;
    virtual void HideCleanerPack() = 0;
    virtual void HidePlumberPack() = 0;
    virtual void HideRobotPack() = 0;
    virtual void HideSnackEmployeePack() = 0;
    virtual void HideClimateEmployeePack() = 0;
    virtual void HideVipPack() = 0;
};

}
