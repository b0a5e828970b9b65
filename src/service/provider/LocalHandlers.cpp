/*
 * Carries out commands on the device by changing the stored profile. `Register` fills a table from
 * command type to the matching `Handle`, and `Run` looks the operation up there and commits only
 * when the handler returned `Result::Commit`. A refusal goes through `Refuse`, which sets the
 * error and asks for no commit. Many handlers also note in the response what they changed. The
 * sign-in, `UserInfoOperation`, creates the profile or completes it from the tables, so it belongs
 * before the commands that look up maps and objects.
 */
#include "service/provider/LocalHandlers.h"

#include "core/Game.h"
#include "engine/base/Build.h"
#include "engine/base/Strings.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "gameplay/map/MapBase.h"
#include "player/UserMap.h"
#include "player/bank/MetaPayment.h"
#include "player/bank/UserBankItem.h"
#include "player/static/StaticData.h"
#include "service/provider/LocalServiceProvider.h"
#include "service/serverobjects/ServerOffer.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace tillwave
{
namespace
{

/// A new player's money lies on the piles of the objects with this id.
constexpr std::string_view FIRST_DESK = "CashRegister";
constexpr int FIRST_LOCATION = 1;
constexpr const char* QUESTS_AVAILABLE = "quests_available";

bool IsMoney1(const ItemCount& itemCount)
{
    return itemCount.ItemId == Game::Static().Items.Money1()->Id;
}

// Counts the first entry of the kind only, and gives 0 when there is none. `GiveStartItems` skips
// this kind, so the amount ends up on the desk and not in the items as well.
int StartMoney()
{
    const ItemCounts& items = Game::Settings().StartItems;
    const auto money = std::ranges::find_if(items, IsMoney1);
    return money != items.end() ? money->Count : 0;
}

// Null data throws instead of counting as ended; the exception leaves `Run` before its commit.
bool IsOfferEnabled(int id, const RawJson& data)
{
    if (data.IsNull())
        throw std::runtime_error(fmt::format("offer id={} data was empty", id));
    return FromJson<ServerOffer>(*data).Enabled();
}

}

// One table entry per command, expanded by the fold over the comma. `typeid` of the command is the
// key, which is what makes the cast right: the function runs only for operations whose `Type`
// matches. The overload of `Handle` follows from the request and response types, so a listed
// command without a fitting one does not compile. The functions hold `this`, so the object must
// stay where it is.
template <class... Commands>
void LocalHandlers::Register()
{
    (handlers.emplace(typeid(Commands),
                      [this](Operation& operation) {
                          auto& typed = static_cast<OperationOf<Commands>&>(operation);
                          return Handle(typed.RequestObject, *typed.ResponseObject);
                      }),
     ...);
}

LocalHandlers::LocalHandlers(LocalServiceProvider& provider) : provider(provider), profile(provider.Data())
{
    // A command that is missing from these lists makes `handlers.at` throw in `Run`. The split
    // into three calls has no meaning for the table.
    Register<LogOperation, ItemBuyOperation, ItemUseOperation, PaymentOperation, PaymentHuaweiOperation,
             BankItemBuyOperation, BuyBankItemPackWithAdOperation, AdShowOperation, AddServerDropOperation,
             AddMetaPaymentOperation, GetMetaPaymentOperation>();
    Register<MapObjectUpgradeOperation, AddMoneyToUpgradeOperation, MapUpgradeStaffOperation, SaveDataOperation,
             QuestGetRewardOperation, QuestGetRewardForAllOperation, QuestsRefreshOperation, SettingsSetOperation>();
    Register<UserInfoOperation, UserNameOperation, SaveUserInfoStatsOperation, LocalSaveServerProfileOperation,
             LocalSaveServerAdOperation, LocalSaveServerUserBankOperation, LocalSaveServerUserAdvertDataOperation,
             OfferUpdateOperation, OfferMultiUpdateOperation, DeleteProfileLocalOperation>();
}

void LocalHandlers::Run(Operation& operation)
{
    if (handlers.at(operation.Type())(operation) == Result::Commit)
        provider.Commit();
}

LocalHandlers::Result LocalHandlers::Refuse(BaseApiResponse& response, std::string error)
{
    response.Error = std::move(error);
    return Result::Leave;
}

LocalHandlers::Result LocalHandlers::Handle(const LogOperation&, BaseApiResponse&)
{
    // An event only passes through here to get into the action log.
    return Result::Leave;
}

LocalHandlers::Result LocalHandlers::Handle(const ItemBuyOperation& command, BaseApiResponse& response)
{
    const ShopItem* offer = Game::Static().Shop.Get(command.Id);
    if (!offer)
        return Refuse(response, fmt::format("No shopItem id = {}", command.Id));
    if (offer->IsAd() && command.AdPoint == 0)
        return Refuse(response, ErrorCodes::NO_ADV());

    const int units = command.Count.value_or(1);
    const bool isPaid = !offer->IsAd() && offer->HasPrice();
    const ItemCount price = offer->Price();
    // Multiplied in 64 bits: 3 units at 1,000,000,000 make 3,000,000,000, which a 32-bit `int`
    // cannot hold. The check stands before any change, so a refused purchase gives and takes
    // nothing.
    if (isPaid && profile.GetItems().GetCount(price.ItemId) < std::int64_t{units} * price.Count)
        return Refuse(response, ErrorCodes::NO_ITEM(price.ItemId));

    const ItemCount goods(offer->ItemId, units * offer->Count);
    if (command.Drop)
        profile.DropItems({goods}, std::string(command.COMMAND.Action), &response, false);
    else
        profile.AddItem(goods, &response, true);

    if (isPaid)
    {
        profile.GetItems().RemoveItem(price.ItemId, units * price.Count);
        response.GetItems().InfoItem(price.ItemId);
    }
    if (const Item* item = goods.Item(); item && item->Type == ItemType::MAP_BOOST)
        StartBoost(*item);
    return Result::Commit;
}

// Starts the boost on the current map, if there is one. The quests hear of a speed boost even
// without a map. The comparison is by address, so `boost` must be the static table's own row and
// not a copy.
void LocalHandlers::StartBoost(const Item& boost)
{
    if (const Ref<MapBase> map = Game::CurrentMap().Value())
        map->UserMap().ServerData().StartBoostUse(boost);
    if (&boost == Game::Static().Items.BoostSpeed())
        profile.GetQuests().OnSpeedBoosterUsed();
}

LocalHandlers::Result LocalHandlers::Handle(const ItemUseOperation& command, BaseApiResponse& response)
{
    // `RemoveItem` both checks and takes, so this condition changes the profile when it lets the
    // command through. The sign is tested first, which keeps a negative count from reaching the
    // removal; a count of 0 goes on to it.
    if (command.Count < 0 || !profile.GetItems().RemoveItem(command.Id, command.Count))
        return Refuse(response, ErrorCodes::NO_ITEM(command.Id));
    response.GetItems().InfoItem(command.Id);
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const PaymentOperation& command, BaseApiResponse& response)
{
    return DropBankPosition(command.Pos, command.COMMAND, response);
}

LocalHandlers::Result LocalHandlers::Handle(const PaymentHuaweiOperation& command, BaseApiResponse& response)
{
    return DropBankPosition(command.Pos, command.COMMAND, response);
}

// An unknown position is refused. A known one without items still commits, but adds no empty drop
// to the response.
LocalHandlers::Result LocalHandlers::DropBankPosition(int position, const Command& command, BaseApiResponse& response)
{
    const StaticBankItem* bankItem = Game::Static().Bank.Get(position);
    if (!bankItem)
        return Refuse(response, fmt::format("No bankItem id = {}", position));
    if (const ItemCounts items = bankItem->Items(); !items.empty())
        profile.DropItems(items, std::string(command.Action), &response, false);
    return Result::Commit;
}

// Keeps the purchase statistics: `BuyWeightSum` adds up, `BuyWeight` holds the largest single
// weight. From zero, purchases weighing 5, 20 and 10 give a `PayCount` of 3, a sum of 35 and a
// `BuyWeight` of 20. Without a `BankItem` the purchase is counted with weight 0.
LocalHandlers::Result LocalHandlers::Handle(const BankItemBuyOperation& command, BaseApiResponse& response)
{
    ServerUserBank& bank = profile.GetUserBank();
    const int weight = command.BankItem ? command.BankItem->WeighUsd : 0;

    bank.PayCount = bank.FixedPayCount() + 1;
    bank.BuyWeightSum = bank.FixedBuyWeightSum() + weight;
    if (bank.BuyWeight.value_or(0) < weight)
        bank.BuyWeight = weight;

    std::vector<int>& bought = bank.BoughtBankPos ? *bank.BoughtBankPos : bank.BoughtBankPos.emplace();
    if (command.BankItem && std::ranges::count(bought, command.BankItem->Id) == 0)
        bought.push_back(command.BankItem->Id);

    response.GetUserBank() = bank;
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const BuyBankItemPackWithAdOperation& command, BaseApiResponse& response)
{
    const StaticBankPack* pack = Game::Static().BankPacks.Get(command.PackId);
    if (!pack)
        return Refuse(response, fmt::format("No bankPack id = {}", command.PackId));
    // A pack without items of its own stands for a bank position and delivers that, under this
    // command's action. When it has both, `BuyItems` win.
    if (pack->BuyItems.empty() && pack->BankPos)
        return DropBankPosition(*pack->BankPos, command.COMMAND, response);

    profile.DropItems(pack->BuyItems, std::string(command.COMMAND.Action), &response, false);
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const AdShowOperation& command, BaseApiResponse& response)
{
    profile.AddItems(command.Reward, &response, command.NeedInfo);
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const AddServerDropOperation& command, BaseApiResponse& response)
{
    profile.AddItems(command.Drop.Items, nullptr, false);
    response.Drop = {command.Drop};
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const AddMetaPaymentOperation& command, BaseApiResponse&)
{
    // One payment per product: a second one for the same id replaces the first. `MetaPayment` must
    // not be null.
    profile.MetaPayments[command.MetaPayment->ProductId] =
        std::make_shared<MetaPaymentWrapper>(MetaPaymentWrapper{command.MetaPayment});
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const GetMetaPaymentOperation& command,
                                            GetMetaPaymentOperation::Response& response)
{
    if (const auto stored = profile.MetaPayments.ValueOr(command.ProductId))
        response.MetaPayment = stored->MetaPayment;
    return Result::Leave;
}

// Null when the location, the object or a further level is missing, so callers need one test for
// all three. The raw pointer stays good because the profile goes on holding the object.
ServerMapObject* LocalHandlers::FindUpgradable(int mapId, const std::string& id)
{
    const auto map = profile.GetMaps().Maps.ValueOr(mapId);
    ServerMapObject* object = map ? map->Objects.ValueOr(id).get() : nullptr;
    return object && object->NextLevel() ? object : nullptr;
}

LocalHandlers::Result LocalHandlers::Handle(const MapObjectUpgradeOperation& command, BaseApiResponse& response)
{
    ServerMapObject* object = FindUpgradable(command.MapId, command.Id);
    if (!object)
        return Refuse(response, "No next level = " + command.Id);

    object->SetLevel(object->NextLevel());
    object->BuyMoney = 0;
    profile.GetQuests().OnUpgradeMapObject();
    return Result::Commit;
}

// Takes the `Money2` and does not raise the level; that is left to `MapObjectUpgradeOperation`.
LocalHandlers::Result LocalHandlers::Handle(const AddMoneyToUpgradeOperation& command, BaseApiResponse& response)
{
    if (!FindUpgradable(command.MapId, command.Id))
        return Refuse(response, "No next level = " + command.Id);

    profile.GetItems().RemoveItem(ItemCount(Game::Static().Items.Money2(), command.Money2));
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const MapUpgradeStaffOperation& command, BaseApiResponse& response)
{
    const auto map = profile.GetMaps().Maps.ValueOr(command.MapId);
    const MapData* location = Game::Static().MapDatas.Get(command.MapId);
    if (!map || !location)
        return Refuse(response, fmt::format("No map = {}", command.MapId));

    // Works on a copy, because `operator[]` adds an entry for an upgrade never bought; a refusal
    // then leaves the profile as it was.
    ServerMapData::UpgradeTable upgrades = map->Upgrades;
    int& bought = upgrades[command.UpgradeType][command.UpgradeId];
    const MapData::UpgradeSteps& steps = location->GetUpgradesByTypeAndId(command.UpgradeType, command.UpgradeId);
    // `steps[0]` is the state before any purchase. With 4 steps the levels run from 0 to 3: 2 may
    // go to 3, and 3 is refused. An empty list gives a limit of -1, so even 0 is refused; that
    // needs the signed `std::ssize`.
    if (bought < 0 || bought >= std::ssize(steps) - 1)
        return Refuse(response, fmt::format("No next upgrade = {} {}", command.UpgradeType, command.UpgradeId));

    // Raises the copy first and so picks the step that is being bought: from level 2 the price is
    // that of `steps[3]`. The next line stores the copy.
    const UpgradeData& step = steps[++bought];
    map->Upgrades = upgrades;
    if (command.Price == PriceType::MONEY_1)
        profile.GetItems().RemoveItem(step.PriceMoney1);
    else if (command.Price == PriceType::MONEY_2)
        profile.GetItems().RemoveItem(step.PriceMoney2);

    response.GetMaps().Maps[location->Id] = std::make_shared<ServerMapData>(ServerMapData{.Upgrades = upgrades});

    ServerQuests& quests = profile.GetQuests();
    if (command.UpgradeType == MapData::PLAYER_UPGRADES)
        quests.OnUpgradePlayer();
    else if (command.UpgradeType == MapData::HR_UPGRADES)
        command.UpgradeId == MapData::EMPLOYEE ? quests.OnHirePorter() : quests.OnUpgradePorter();
    return Result::Commit;
}

// Changes nothing itself; the result makes `Run` commit what other code has changed in the
// profile.
LocalHandlers::Result LocalHandlers::Handle(const SaveDataOperation&, BaseApiResponse&)
{
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const QuestGetRewardOperation& command, BaseApiResponse& response)
{
    const auto quest = profile.GetQuests().GetCurrentQuestById(command.QuestId);
    if (!quest)
        return Refuse(response, fmt::format("No quest = {}", command.QuestId));
    if (!quest->Reward)
        return Refuse(response, fmt::format("No quest reward = {}", command.QuestId));

    profile.GetItems().AddItem(*quest->Reward);
    // `quest` shares the profile's record, so clearing the reward here is stored, and a second
    // claim is refused above.
    quest->Reward.reset();
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const QuestGetRewardForAllOperation&, BaseApiResponse&)
{
    // Handing over and emptying are one step, so a second command finds an empty list and adds
    // nothing.
    profile.GetItems().AddItems(std::exchange(profile.GetQuests().RewardForAll, {}));
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const QuestsRefreshOperation&, BaseApiResponse&)
{
    profile.GetQuests().Generate();
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const SettingsSetOperation& command, BaseApiResponse&)
{
    for (const auto& [key, value] : command.Data)
        profile.GetSettings()[key] = value;
    return Result::Commit;
}

// Brings the profile into a playable state and answers with it. Creating or mending comes first,
// as it sets `startsLocations`, which `CompleteLocation` reads for the desk money. The answer
// shares the profile's user record and does not copy it.
LocalHandlers::Result LocalHandlers::Handle(const UserInfoOperation&, BaseApiResponse& response)
{
    bool changed = !profile.User;
    if (changed)
        CreatePlayer();
    else
        changed = MakeLostParts();
    // `|=` calls the function for each location whatever `changed` holds; with `||` a first change
    // would leave the later locations incomplete.
    for (const MapData* location : Game::Static().MapDatas.All())
        changed |= CompleteLocation(*location);
    changed |= DrawDueQuests();
    WarnOfRetiredRows();

    // Called for its effect: it makes `RemoteData`, so that the user in the answer has it.
    profile.GetRemote();
    profile.GetInfo().Register = isRegister;
    response.User = profile.User;
    return changed ? Result::Commit : Result::Leave;
}

void LocalHandlers::CreatePlayer()
{
    isRegister = true;
    profile.GetUser().RegisterTime = GameTime::Now();
    profile.GetUser().RegisterVersion = Build::Version();
    StartLocations();
    GiveStartItems();
}

void LocalHandlers::StartLocations()
{
    startsLocations = true;
    profile.GetMaps().Current = FIRST_LOCATION;
}

void LocalHandlers::GiveStartItems()
{
    // Made even when the start gives nothing but soft money, which waits on the first desk: a stored profile needs it.
    profile.GetItems();
    for (const ItemCount& itemCount : Game::Settings().StartItems)
        if (!IsMoney1(itemCount))
            profile.GetItems().AddItem(itemCount);
}

bool LocalHandlers::MakeLostParts()
{
    // Only a profile that no stored copy held whole comes without them. What it lacks is made as for a new player,
    // and all the rest stays the player's.
    const bool hasItems = profile.User->Items != nullptr;
    // Both tests run before anything is made, since `StartLocations` and `GiveStartItems` create
    // the very parts they look for. With items kept and locations lost, the locations start
    // afresh, first desk money included, and the items stay.
    const bool hasLocations = !profile.User->MissingLocations();
    if (!hasLocations)
        StartLocations();
    if (!hasItems)
        GiveStartItems();
    return !hasItems || !hasLocations;
}

// Adds just what is absent, so a location or object that is new in the tables reaches existing
// players at their next sign-in with their progress kept. True when something was added.
bool LocalHandlers::CompleteLocation(const MapData& location)
{
    std::shared_ptr<ServerMapData>& map = profile.GetMaps().Maps[location.Id];
    bool changed = !map;
    if (changed)
        map = std::make_shared<ServerMapData>(ServerMapData{.Id = location.Id});

    for (const Entity* entity : Game::Static().Entities.All())
    {
        if (entity->LocationId != location.Id || map->Objects.contains(entity->ModelId))
            continue;
        // Objects are keyed by `ModelId`, while the record keeps the entity's `Id`. Money lies
        // only on a desk made for a start; one added later to a running profile gets 0.
        const int money = startsLocations && entity->ModelId == FIRST_DESK ? StartMoney() : 0;
        map->Objects[entity->ModelId] =
            std::make_shared<ServerMapObject>(ServerMapObject{.EntityId = entity->Id, .Money = money});
        changed = true;
    }
    return changed;
}

void LocalHandlers::WarnOfRetiredRows() const
{
    // What the player held or built of a row that the server has since retired stays in the profile, where the game
    // passes it by. That is told of here, and not again at each look-up.
    const StaticData& tables = Game::Static();
    std::vector<std::string> retired;
    const auto isRetired = [&](const auto& table, int id, std::string what) {
        if (id <= 0 || table.Get(id, false))
            return false;
        table.PassOver(id);
        retired.push_back(std::move(what));
        return true;
    };
    for (const auto& [id, count] : profile.GetItems())
        if (count != 0)
            isRetired(tables.Items, id, fmt::format("item {}", id));
    for (const auto& [id, map] : profile.GetMaps().Maps)
        if (!isRetired(tables.MapDatas, id, fmt::format("location {}", id)) && map)
            for (const auto& [code, object] : map->Objects)
                if (object)
                    isRetired(tables.Entities, object->EntityId, fmt::format("entity {} ({})", object->EntityId, code));
    StaticData::WarnOnce("retired_rows", retired.empty() ? std::string()
                                                         : "The stored progress names rows that the tables no longer "
                                                           "have, which stay in the profile out of play: " +
                                                               Strings::Join(retired, ", "));
}

bool LocalHandlers::DrawDueQuests()
{
    ServerQuests& quests = profile.GetQuests();
    const RawJson available = profile.GetSettings().ValueOr(QUESTS_AVAILABLE);
    // The setting must be the whole number 1: `true` or the text "1" draws nothing. The type is
    // tested before the comparison, as 1.0 would equal 1.
    if (!quests.NeedGenerateNewQuests() || !available->is_number_integer() || *available != 1)
        return false;
    quests.Generate();
    return true;
}

LocalHandlers::Result LocalHandlers::Handle(const UserNameOperation& command, BaseApiResponse&)
{
    if (!command.FirstName.empty())
        profile.GetInfo().FirstName = command.FirstName;
    if (!command.LastName.empty())
        profile.GetInfo().LastName = command.LastName;
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const SaveUserInfoStatsOperation& command, BaseApiResponse&)
{
    // An early answer must not make a user record: the new player would be taken for an old one, with nothing.
    if (!profile.User)
        return Result::Leave;
    // Assigns only the `ServerUserStats` part of the record; the names and the rest of
    // `ServerUserInfo` stay.
    static_cast<ServerUserStats&>(profile.GetInfo()) = command.Info;
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const LocalSaveServerProfileOperation& command, BaseApiResponse& response)
{
    // The server's profile replaces the stored one whole, whatever the player held; only one without the locations'
    // records could not be played on. The sign-in makes the rest again.
    if (const std::optional<std::string> missing = command.User ? command.User->MissingLocations() : "user")
        return Refuse(response, fmt::format("The profile has no {}", *missing));
    response.IsSync = command.Sync;
    // The group is taken out while it is applied, so the stored profile does not carry it.
    if (ServerUserInfo* info = command.User->Info.get(); info && info->Group)
        Game::Static().ChangeGroup(*std::exchange(info->Group, std::nullopt));
    // One record for both: the answer and the profile share it, so the items made next appear in
    // both.
    response.User = profile.User = command.User;
    // Without items the player holds nothing, but a stored copy has the part.
    profile.GetItems();
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const LocalSaveServerAdOperation& command, BaseApiResponse&)
{
    // The server sends these again at every login, so they can wait for the next save. A record that names some
    // points, or some fields of a point, leaves the rest as it is, as the player's ad points do: else a start without
    // the server would find fewer points than the last run had.
    std::optional<ServerAds>& stored = profile.GetUser().Ads;
    if (!stored)
        stored.emplace();
    for (const auto& [id, record] : command.Data)
    {
        ServerAd* kept = stored->Find(id);
        if (!kept)
        {
            (*stored)[id] = record;
            continue;
        }
        ServerAd& point = *kept;
        // Field by field: a stored time of 100 and count of 3, met by a record with only a count
        // of 4, become 100 and 4.
        point.Time = record.Time ? record.Time : point.Time;
        point.Count = record.Count ? record.Count : point.Count;
        point.Partners = record.Partners ? record.Partners : point.Partners;
    }
    return Result::Leave;
}

LocalHandlers::Result LocalHandlers::Handle(const LocalSaveServerUserBankOperation& command, BaseApiResponse&)
{
    if (!command.Bank)
        return Result::Leave;
    profile.GetUser().Bank = command.Bank;
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const LocalSaveServerUserAdvertDataOperation& command, BaseApiResponse&)
{
    if (!command.AdvertsData)
        return Result::Leave;
    profile.GetUser().AdvertsData = command.AdvertsData;
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const OfferUpdateOperation& command, BaseApiResponse& response)
{
    // Asked before the table is touched, so null data throws with nothing changed.
    const bool isEnabled = IsOfferEnabled(command.OfferId, command.Data);
    OfferTable& stored = profile.GetRemote().GetOffers();
    stored[command.OfferId] = command.Data;
    // The answer still lists an offer that has ended, so that the player's state ends it too.
    response.GetRemote().Offers = stored;
    if (!isEnabled)
        stored.erase(command.OfferId);
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const OfferMultiUpdateOperation& command, BaseApiResponse& response)
{
    OfferTable& stored = profile.GetRemote().GetOffers();
    for (const auto& [id, data] : command.Offers)
    {
        if (IsOfferEnabled(id, data))
            stored[id] = data;
        else
            stored.erase(id);
    }
    // Taken after the loop, so unlike with `OfferUpdateOperation` the ended offers are missing
    // from this answer.
    response.GetRemote().Offers = stored;
    return Result::Commit;
}

LocalHandlers::Result LocalHandlers::Handle(const DeleteProfileLocalOperation&, BaseApiResponse&)
{
    // Leaving afterwards matters: `Result::Commit` would make `Run` commit again right after the
    // clearing.
    provider.ClearUserData();
    return Result::Leave;
}

}
