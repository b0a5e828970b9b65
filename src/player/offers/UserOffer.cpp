/*
 * Holds the behaviour that timed offers share: merging server records, counting down, loading the
 * icon, reporting to the server and buying. `Update` fills the private fields, `TimeLeft` is
 * derived from the end time, and `IsAvailable` in turn depends on it. Much goes through virtual
 * methods such as `Type` and `Group`, so a kind of offer can change the results without replacing
 * the code here. The group classes at the end look up display settings by id or type.
 */
#include "player/offers/UserOffer.h"

#include "core/Game.h"
#include "core/assets/AssetsManager.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/TextFormatting.h"
#include "hud/offers/OfferIcon.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/bank/UserBank.h"
#include "service/network/Operations.h"
#include "service/network/ServerOperations.h"
#include "service/provider/IServiceProvider.h"
#include "service/serverobjects/ServerOffer.h"

#include <algorithm>

namespace tillwave
{

// Merges a partial record: a field that is absent keeps its value. A record with only an end time
// moves the end and leaves type, start and level as they were.
void UserOffer::Update(const RawJson& token)
{
    const auto record = FromJson<ServerOffer>(*token);
    if (!record.Type.empty())
        type = record.Type;
    timeEnd = record.TimeEnd.value_or(timeEnd);
    stm = record.Stm.value_or(stm);
    levelNeed = record.LevelNeed.value_or(levelNeed);
}

std::int64_t UserOffer::TimeLeft() const
{
    // The end is raised to the present first, so an ended offer gives 0 and not a negative number:
    // with an end of 100 at time 130 it is 130 - 130.
    return std::max(timeEnd, GameTime::Now()) - GameTime::Now();
}

std::string UserOffer::TimeLeftString() const
{
    return TimeLeft() > 0 ? TextFormatting::GetCharNumericTime(TimeLeft(), true, 2) : Game::Localize("completed");
}

void UserOffer::ForceOfferEndByTime(bool saveData)
{
    // Moving the end to now brings the time left to 0, which makes `IsAvailable` false. The
    // removed flag and any list that holds the offer stay untouched.
    timeEnd = GameTime::Now();
    if (saveData)
        SaveData({.Type = Type(), .TimeEnd = timeEnd});
}

bool UserOffer::HideFromPanel() const
{
    // An offer without a group, which is the base class's answer, stays visible.
    return Group() && Group()->HideFromPanel;
}

bool UserOffer::IsGroup() const
{
    return Group() && Group()->IsGrouping;
}

Promise<Ref<OfferIconBase>> UserOffer::GetIcon()
{
    const std::string key = IconPrefabName();
    // The icon gets its data before the returned promise delivers it. If the asset is missing, the
    // error is logged and the null is passed on, so whoever waits must check for it.
    return AssetsManager::Create<OfferIconBase>(key).Then(this, [this, key](const Ref<OfferIconBase>& icon) {
        if (icon)
            icon->SetData(*this);
        else
            GameLogger::Error("icon asset not found: " + key);
        return icon;
    });
}

std::string UserOffer::Title() const
{
    return Game::Localize("offer_title_" + Type());
}

std::string UserOffer::GetDesc(const std::vector<std::string>& parameters) const
{
    return Game::Localize("offer_desc_" + Type(), parameters);
}

void UserOffer::OnWindowShow()
{
    if (NeedWindowShow())
        Game::ServiceProvider()
            .RequestPromise(OfferWindowShowedOperation{Type(), Id}, true)
            .Then(ServerDataUpdater::Apply);
}

std::shared_ptr<UserBankItem> UserOffer::BankItemToShow() const
{
    return BankItems.empty() ? nullptr : BankItems.begin()->second;
}

std::string UserOffer::GetBankRefForItem(const UserBankItem& position) const
{
    // The position's id follows the offer's reference directly: "shop_" and position 7 give
    // "shop_7", and the base class's empty reference gives "7".
    return BankRef() + std::to_string(position.Id);
}

void UserOffer::BuyBankItem(const std::shared_ptr<UserBankItem>& position, const std::shared_ptr<MetaPayment>& record)
{
    if (!position)
        return;
    // `Buy` is not given the reference, so it has to be set on the bank first.
    Game::User().Bank().SetRef(GetBankRefForItem(*position));
    Game::User().Bank().Buy(position, record);
}

void UserOffer::SaveData(const ServerOffer& data)
{
    Game::ServiceProvider().RequestPromise(OfferUpdateOperation{Id, ToJson(data)}, true).Done();
}

void GroupOfferData::Describe(Fields<GroupOfferData>& fields)
{
    fields.Add("hide_icon", &GroupOfferData::HideFromPanel);
    fields.Add("grouping", &GroupOfferData::IsGrouping);
    fields.Add("sort", &GroupOfferData::SortId);
}

void ServerGroupsOffers::Describe(Fields<ServerGroupsOffers>& fields)
{
    fields.Add("offer", &ServerGroupsOffers::Offers);
    fields.Add("story_offer", &ServerGroupsOffers::StoryOffers);
    fields.Add("type", &ServerGroupsOffers::Types);
    fields.Add("game", &ServerGroupsOffers::Games);
}

const GroupOfferData* UserGroupsOffers::GetOfferGroup(int id, const std::string& type) const
{
    // An entry for the id hides the type's entry entirely; their fields are not merged.
    return groups.Offers.contains(id) ? groups.Offers.Find(id) : groups.Types.Find(type);
}

const GroupOfferData* UserGroupsOffers::GetStoryOfferGroup(int id, const std::string& type) const
{
    // Story offers have their own ids but share the table of types with ordinary offers.
    return groups.StoryOffers.contains(id) ? groups.StoryOffers.Find(id) : groups.Types.Find(type);
}

}
