#pragma once

#include "engine/scene/Component.h"

namespace tillwave
{

class ButtonText;
class MapObjectBuyPoint;
class Label;

/// Floats over a buy point that is nearly paid, and offers to pay the rest in gems.
class MapUpgradeBubble : public Component
{
public:
    static void Describe(Fields<MapUpgradeBubble>& fields);

    void Init(MapObjectBuyPoint& buyPoint);

private:
    void OnCreated() override;

    Ref<ButtonText> btnMoney;
    Ref<Label> title;
};

}
