/*
 * Offers to finish an upgrade for gems: Init ties the button to one buy point, and a press pays
 * the rest and removes the bubble.
 */
#include "hud/MapUpgradeBubble.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "foundation/Utils.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "player/UserMapObject.h"
#include "ui/controls/Buttons.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MapUpgradeBubble> registered;

}

void MapUpgradeBubble::Describe(Fields<MapUpgradeBubble>& fields)
{
    fields.Add("btnMoney", &MapUpgradeBubble::btnMoney);
    fields.Add("title", &MapUpgradeBubble::title);
}

void MapUpgradeBubble::OnCreated()
{
    title->SetText(Utils::Localize("complete_upgrade"));
    Get<Canvas>()->Layer = SortingLayer::HUD;
}

void MapUpgradeBubble::Init(MapObjectBuyPoint& buyPoint)
{
    // The price is read once, so the text does not follow later payments.
    btnMoney->SetText(std::to_string(buyPoint.BuyObject()->UserMapObject()->GetMoney2ToForceUpgrade()));
    // The click belongs to the buy point, which the lambda holds by reference. The bubble is
    // tested after paying because it may be gone by then.
    btnMoney->SetOnClick(buyPoint, [&buyPoint, bubble = Ref(GetObject())] {
        buyPoint.AddMoneyToUpgradeForce();
        if (bubble)
            bubble->Destroy();
    });
}

}
