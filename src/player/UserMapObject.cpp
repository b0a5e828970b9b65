/*
 * Pays for and carries out the upgrades of one map object, working directly on the stored record
 * it shares. Money collects in BuyMoney, tick by tick or in one go for gems, until nothing of the
 * next level's price is missing. CanUpgrade then also asks the map whether that level is unlocked,
 * and Upgrade sends the operation, may switch on quests or the shop, and emits LevelChanged last.
 * Levels are looked up from the record on every call, so a rebound record takes effect at once.
 */
#include "player/UserMapObject.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "foundation/Settings.h"
#include "platform/device/Device.h"
#include "player/GameChecks.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserMap.h"
#include "player/UserQuests.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "service/provider/LocalServiceProvider.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>
#include <limits>

namespace tillwave
{

namespace
{

constexpr int PAY_TICKS = 10;
constexpr int MONEY_PER_GEM = 30;
constexpr int MAX_GEMS_TO_FORCE = 3;

int DivideRoundingUp(int amount, int divisor)
{
    // Only a positive remainder adds one: 31 by 30 gives 2, 30 by 30 gives 1 and 0 gives 0.
    return amount / divisor + (amount % divisor > 0 ? 1 : 0);
}

}

UserMapObject::UserMapObject(UserMap& map, std::shared_ptr<ServerMapObject> data)
    : map(map), data(std::move(data)), entity(this->data->Entity())
{
}

void UserMapObject::Rebind(std::shared_ptr<ServerMapObject> record)
{
    // Level reads the record, so the old level must be taken before the swap. A rebind that leaves
    // the level alone emits nothing.
    const EntityLevel* before = Level();
    data = std::move(record);
    if (Level() != before)
        LevelChanged.Emit();
}

const EntityLevel* UserMapObject::Level() const
{
    return entity->GetLevelById(data->LevelId);
}

const EntityLevel* UserMapObject::NextLevel() const
{
    return entity->GetNextLevel(Level());
}

int UserMapObject::NeedMoneyToUpgrade() const
{
    const EntityLevel* next = NextLevel();
    return next && next->Price ? next->Price->Count : 0;
}

int UserMapObject::MoneyCountToUpgrade() const
{
    const int price = NeedMoneyToUpgrade();
    // The paid sum is held between 0 and the price: at a price of 100, a BuyMoney of 130 leaves 0
    // missing and one of -5 leaves 100.
    return price - std::clamp(data->BuyMoney, 0, std::max(price, 0));
}

bool UserMapObject::IsNextLevelUnlocked() const
{
    const EntityLevel* next = NextLevel();
    return next && map.IsEntityLevelUnlocked(next);
}

bool UserMapObject::CanUpgrade() const
{
    // At the last level nothing is missing either, since the price reads as 0; there the unlock
    // check refuses, being false without a next level.
    return MoneyCountToUpgrade() <= 0 && IsNextLevelUnlocked();
}

bool UserMapObject::AddMoneyToUpgrade()
{
    UserData& user = Game::User();
    // A price of 95 makes a tick of 10: nine ticks pay 90, and the tenth pays only the 5 still
    // missing. A player with 3 coins pays 3.
    const int amount =
        std::min({DivideRoundingUp(NeedMoneyToUpgrade(), PAY_TICKS), MoneyCountToUpgrade(), user.Items().Money1()});
    if (amount <= 0)
        return false;

    if (user.Settings().IsVibration())
        Device::Get().Vibrate();
    Game::Sound().MoneyMove();

    const ItemCount share(Game::Static().Items.Money1(), amount);
    // The tick comes off the stored items and the live items separately; both must go down by the
    // amount that BuyMoney gains.
    LocalServiceProvider::Current().Data().GetItems().RemoveItem(share);
    user.Items().RemoveItems(share);
    data->BuyMoney += amount;
    return true;
}

int UserMapObject::GetMoney2ToForceUpgrade() const
{
    const int missing = MoneyCountToUpgrade();
    if (missing > Game::Settings().MaxMoneyCountToForceUpgrade)
        return std::numeric_limits<int>::max();
    // 31 missing coins cost 2 gems; from 61 up to the limit in the settings the cost stays at 3.
    return std::min(MAX_GEMS_TO_FORCE, DivideRoundingUp(missing, MONEY_PER_GEM));
}

bool UserMapObject::AddMoneyToUpgradeForce()
{
    // The cost has to be fixed before BuyMoney is filled below; worked out afterwards it would be
    // 0.
    const ItemCount cost(Game::Static().Items.Money2(), GetMoney2ToForceUpgrade());
    if (!Game::Checks().EnoughItems(cost))
        return false;

    data->BuyMoney = NeedMoneyToUpgrade();
    Game::ServiceProvider().RequestPromise(AddMoneyToUpgradeOperation{map.Id(), Id(), cost.Count}, true).Done();
    Game::User().Items().RemoveItems(cost);
    return true;
}

void UserMapObject::Upgrade()
{
    if (!CanUpgrade())
        return;
    Game::ServiceProvider().RequestPromise(MapObjectUpgradeOperation{map.Id(), Id()}, true).Done();
    UnlockFeatures();
    LevelChanged.Emit();
}

void UserMapObject::UnlockFeatures() const
{
    UserData& user = Game::User();
    UserSettings& settings = user.Settings();
    // The setting is checked as well as the id, so later upgrades of the same object do not draw
    // quests again.
    if (Id() == Game::Settings().QuestsUnlockEntity && !settings.IsQuestsAvailable())
    {
        settings.SetIsQuestsAvailable(true);
        if (user.HasQuests())
            user.Quests().Generate();
    }
    else if (Id() == Game::Settings().ShopUnlockEntity && !settings.IsShopAvailable())
        settings.SetIsShopAvailable(true);
}

void UserMapObject::SkinUpdate()
{
    // An object that is not built is shown at level 1, one at level 2 is shown at 3.
    SkinChanged.Emit(Level() ? Level()->Id + 1 : 1, data->Skin);
}

}
