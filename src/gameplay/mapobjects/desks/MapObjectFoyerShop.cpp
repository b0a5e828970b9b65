#include "gameplay/mapobjects/desks/MapObjectFoyerShop.h"

#include "core/Game.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "gameplay/mapobjects/TransitionPoint.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "service/serverobjects/ServerMaps.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectFoyerShop> registered;

}

void MapObjectFoyerShop::Describe(Fields<MapObjectFoyerShop>& fields)
{
    fields.Inherit<MapObjectStaffedDesk>();
    fields.Add("transitionLock", &MapObjectFoyerShop::transitionLock);
    fields.Add("buyPoint", &MapObjectFoyerShop::buyPoint);
    fields.Add("bonusContainer", &MapObjectFoyerShop::bonusContainer);
    fields.Add("ignorePrevious", &MapObjectFoyerShop::ignorePrevious);
}

int MapObjectFoyerShop::TransitionId() const
{
    return transitionLock->TargetLevel();
}

void MapObjectFoyerShop::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectStaffedDesk::Init(data, owner);
    if (!data || !MoneyContainer())
        return;

    data->LevelChanged.Add(this, [this] { OnLevelChanged(); });
    MoneyContainer()->AmountChanged.Add(this, [this](auto&) { Game::ShopConfig().SetLocationVisit(TransitionId()); });

    // The opened stores are kept on the device, which may have lost them or be new to this profile.
    if (IsBought())
        Game::ShopConfig().OpenStore(TransitionId());

    GrantBonus();
    if (!ignorePrevious)
        Utils::NextFrame(2).Then(this, [this] { UpdateBuyPoint(); }).Done();
}

bool MapObjectFoyerShop::IsPreviousShopDone() const
{
    return Game::User().Maps().MapUnlocked(TransitionId()) || Game::ShopConfig().MaxLocation() < TransitionId() - 1;
}

void MapObjectFoyerShop::GrantBonus()
{
    if (!bonusContainer)
        return;

    // Until it is collected, the bonus lies in the shop's record, which is saved together with the money that it turns
    // into: however the game ends, the bonus is in one of the two. A mark on the device would be saved apart.
    bonusContainer->KeepBonusOf(*UserMapObject());
    std::optional<int>& bonus = UserMapObject()->Data().Bonus;
    if (bonus || TransitionId() <= TUTORIAL_LOCATION || Game::ShopConfig().IsBonusAdded(TransitionId()) ||
        !IsPreviousShopDone())
        return;
    bonus = 0;
    bonusContainer->AddMoney(Game::Settings().ShopSupplyMoney1(TransitionId() - 1));
}

void MapObjectFoyerShop::UpdateBuyPoint()
{
    if (buyPoint && TransitionId() != TUTORIAL_LOCATION)
        buyPoint->SetActive(!IsBought() && IsPreviousShopDone());
}

void MapObjectFoyerShop::OnLevelChanged()
{
    if (!IsBought())
        return;
    Game::ShopConfig().OpenStore(TransitionId());

    const int step = Game::User().Settings().TutorStep();
    if (bonusContainer &&
        (step == TutorController::TUTOR_COMPLETE_FOYER || step == TutorController::TUTOR_FOLLOW_NEW_SHOP))
    {
        TutorController& tutor = Map().TutorController();
        step == TutorController::TUTOR_COMPLETE_FOYER ? tutor.OnPlayerOpenNewShop() : tutor.OnPlayerOpenAvailableShop();
        transitionLock->UnlockState();
    }
    transitionLock->UpdateState();
}

}
