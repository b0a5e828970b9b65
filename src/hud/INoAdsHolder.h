#pragma once

#include "player/Pack.h"

namespace tillwave
{

/// What shows the packs' buttons, and is told to take one away when its pack has been bought.
class INoAdsHolder
{
public:
    virtual ~INoAdsHolder() = default;

    virtual void HidePack(Pack pack) = 0;
};

}
