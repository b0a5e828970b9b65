#pragma once

#include "engine/scene/Component.h"
#include "player/Pack.h"

namespace tillwave
{

/// Beside a button on the HUD: opens a pack's offer again, and shows while the pack has been offered and not bought.
class PackButton : public Component
{
public:
    static void Describe(Fields<PackButton>& fields);

private:
    void OnCreated() override;

    Pack pack = Pack::NoAds;
};

}
