/*
 * Collects payment for the next level of another map object, buyObject. Each update waits for that
 * object to be initialised, then shows or hides the point by its upgrade data. While the player
 * stands still on it, money goes over in instalments; once buyObject can upgrade, the point hides
 * its view and starts the upgrade. A player out of money1 may get a bubble instead, through which
 * the rest can be paid at once. The sums are kept in buyObject's user data, and this class only
 * displays them.
 */
#include "gameplay/mapobjects/MapObjectBuyPoint.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "engine/render/WorldText.h"
#include "foundation/Settings.h"
#include "foundation/Util.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/desks/MapObjectFoyerShop.h"
#include "hud/MapUpgradeBubble.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "service/serverobjects/ServerMaps.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectBuyPoint> registered;

void ShowBodies(const Object& parent, bool shown)
{
    for (Object* child : parent.Children())
    {
        if (child->Name() == "body")
            child->SetActive(shown);
        // Goes down into every child, so a body nested at any depth is found, even below another
        // body.
        ShowBodies(*child, shown);
    }
}

}

void MapObjectBuyPoint::Describe(Fields<MapObjectBuyPoint>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("buyObject", &MapObjectBuyPoint::buyObject);
    fields.Add("moneyCount", &MapObjectBuyPoint::moneyCount);
    fields.Add("title", &MapObjectBuyPoint::title);
}

UserMapObject* MapObjectBuyPoint::BuyData() const
{
    return buyObject ? buyObject->UserMapObject() : nullptr;
}

bool MapObjectBuyPoint::FoyerSpecial() const
{
    const auto shop = buyObject.As<MapObjectFoyerShop>();
    // True only for a foyer shop that leads to a map still locked. UpdateByUserMapObject then
    // leaves the point's view and texts as they are.
    return shop && !Game::User().Maps().MapUnlocked(shop->TransitionId());
}

void MapObjectBuyPoint::UpdateByUserMapObject()
{
    MapObjectBase::UpdateByUserMapObject();
    if (FoyerSpecial())
        return;

    // Undoes the hiding from StartUpgrade, so the point is visible again for the following level.
    SetViewShown(true);
    if (buyObject)
        buyObject->OnInit().Then(this, [this] { ShowNextLevel(); }).Done();
    else
        Log::Info(Name() + " does not have valid Buy Object!");
}

void MapObjectBuyPoint::ShowNextLevel()
{
    const auto* data = BuyData();
    if (!data)
        return Log::Info(buyObject->Name() + " does not have mapObject");

    // With nothing left to pay the point is hidden, even if a next level is unlocked.
    const bool shown = data->IsNextLevelUnlocked() && data->MoneyCountToUpgrade() > 0;
    SetActive(shown);
    if (!shown)
    {
        // The flag is not reset here, so a point that is shown again later does not announce
        // itself a second time.
        if (wasAnnounced)
            ReportBreakdown(GetObject(), false);
        return;
    }

    UpdateMoney();
    if (title)
        title->SetText(Game::Localize("upgrade_level", {std::to_string(data->NextLevel()->Id)}));
    // Before this tutorial step the point is shown without an announcement; a later update makes
    // up for it.
    if (!wasAnnounced && Game::User().Settings().TutorStep() >= TutorController::TUTOR_STEP_SECONDARY)
    {
        wasAnnounced = true;
        ReportBreakdown(GetObject(), true);
    }
}

void MapObjectBuyPoint::UpdateMoney()
{
    // Dereferences without a check: each caller has made sure that BuyData is not null.
    const auto& data = *BuyData();
    moneyCount->SetText(std::to_string(data.MoneyCountToUpgrade()));
    // With 30 paid of a price of 120, "load" is 0.25.
    if (AnimationController())
        AnimationController()->SetFloat("load", InverseLerp(0, static_cast<float>(data.NeedMoneyToUpgrade()),
                                                            static_cast<float>(data.Data().BuyMoney)));
}

void MapObjectBuyPoint::OnPlayerCollideEnter(Player& player)
{
    MapObjectBase::OnPlayerCollideEnter(player);
    // CreateUpgradeBubble also tests the money, but it would merely return and leave an old bubble
    // standing, so the removal is explicit here.
    if (!BuyData() || Game::User().Items().Money1() > 0 || BuyData()->NeedMoneyToUpgrade() == 0)
        DestroyUpgradeBubble();
    else
        CreateUpgradeBubble();
}

void MapObjectBuyPoint::OnPlayerCollideStay(Player& player)
{
    // Runs for as long as the player is inside; payChecker spaces the instalments and is asked
    // only once the player stands still.
    if (player.IsMoving() || !payChecker.Check())
        return;
    // The payment is the last test because it changes the data: a locked object must not take
    // money. If nothing was paid, there is nothing to refresh.
    if (!BuyData() || buyObject->IsLocked() || !BuyData()->AddMoneyToUpgrade())
        return;

    UpdateMoney();
    if (buyObject->CanUpgrade())
        StartUpgrade();
    else
        CreateUpgradeBubble();
}

void MapObjectBuyPoint::OnPlayerCollideExit(Player& player)
{
    MapObjectBase::OnPlayerCollideExit(player);
    DestroyUpgradeBubble();
}

void MapObjectBuyPoint::AddMoneyToUpgradeForce()
{
    if (!BuyData() || !BuyData()->AddMoneyToUpgradeForce())
        return;

    UpdateMoney();
    DestroyUpgradeBubble();
    if (buyObject->CanUpgrade())
        StartUpgrade();
}

void MapObjectBuyPoint::StartUpgrade()
{
    DestroyUpgradeBubble();
    SetViewShown(false);
    buyObject->UpgradeWhenUnlocked();
}

void MapObjectBuyPoint::CreateUpgradeBubble()
{
    const UserData& user = Game::User();
    if (user.Settings().TutorStep() <= TutorController::TUTOR_STEP_BASE_OBJECTS || user.Items().Money1() > 0)
        return;
    const int missing = BuyData() ? BuyData()->MoneyCountToUpgrade() : 0;
    // No data counts as 0 missing and gives no bubble. The limit is inclusive: with a limit of 50,
    // a gap of 50 still gets one and 51 does not.
    if (missing <= 0 || missing > Game::Settings().MaxMoneyCountToForceUpgrade)
        return;

    // Repeated calls while the player stays reuse the one bubble, and Init below brings it up to
    // date.
    if (!upgradeBubble)
        upgradeBubble = Game::BasePrefabs().UpgradeBubble->Instantiate<MapUpgradeBubble>(&GetObject());
    upgradeBubble->Init(*this);
}

void MapObjectBuyPoint::DestroyUpgradeBubble()
{
    if (upgradeBubble)
        upgradeBubble->GetObject().Destroy();
    upgradeBubble = nullptr;
}

void MapObjectBuyPoint::SetViewShown(bool shown)
{
    Util::SetActive(GetObject().Find("load"), shown);
    ShowBodies(GetObject(), shown);
}

}
