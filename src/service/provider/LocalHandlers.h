// What each command does on the device: it checks the command against the stored profile and the static tables,
// changes the profile, and fills in the answer that the server would have given.
#pragma once

#include "service/network/Operations.h"

#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace tillwave
{

class LocalServiceProvider;
struct MapData;

namespace ErrorCodes
{

inline std::string NO_ITEM(int itemId)
{
    return "Not enough item " + std::to_string(itemId);
}

inline std::string NO_ADV()
{
    return "Advert wasn't watched";
}

}

class LocalHandlers
{
public:
    explicit LocalHandlers(LocalServiceProvider& provider);

    bool Has(const Operation& operation) const { return handlers.contains(operation.Type()); }

    /// A failed check sets the response's `Error` and leaves the profile as it was. Only an offer without data throws.
    void Run(Operation& operation);

private:
    /// Whether the profile is to be written.
    enum class Result
    {
        Commit,
        Leave
    };

    template <class... Commands>
    void Register();

    static Result Refuse(BaseApiResponse& response, std::string error);

    // The shop, adverts and payments

    Result Handle(const LogOperation& command, BaseApiResponse& response);
    Result Handle(const ItemBuyOperation& command, BaseApiResponse& response);
    Result Handle(const ItemUseOperation& command, BaseApiResponse& response);
    Result Handle(const PaymentOperation& command, BaseApiResponse& response);
    Result Handle(const PaymentHuaweiOperation& command, BaseApiResponse& response);
    Result Handle(const BankItemBuyOperation& command, BaseApiResponse& response);
    Result Handle(const BuyBankItemPackWithAdOperation& command, BaseApiResponse& response);
    Result Handle(const AdShowOperation& command, BaseApiResponse& response);
    Result Handle(const AddServerDropOperation& command, BaseApiResponse& response);
    Result Handle(const AddMetaPaymentOperation& command, BaseApiResponse& response);
    Result Handle(const GetMetaPaymentOperation& command, GetMetaPaymentOperation::Response& response);
    Result DropBankPosition(int position, const Command& command, BaseApiResponse& response);
    void StartBoost(const Item& boost);

    // The map, quests and settings

    Result Handle(const MapObjectUpgradeOperation& command, BaseApiResponse& response);
    Result Handle(const AddMoneyToUpgradeOperation& command, BaseApiResponse& response);
    Result Handle(const MapUpgradeStaffOperation& command, BaseApiResponse& response);
    Result Handle(const SaveDataOperation& command, BaseApiResponse& response);
    Result Handle(const QuestGetRewardOperation& command, BaseApiResponse& response);
    Result Handle(const QuestGetRewardForAllOperation& command, BaseApiResponse& response);
    Result Handle(const QuestsRefreshOperation& command, BaseApiResponse& response);
    Result Handle(const SettingsSetOperation& command, BaseApiResponse& response);
    /// Null unless the object exists and has a next level.
    ServerMapObject* FindUpgradable(int mapId, const std::string& id);

    // The player's record, and what the server sends of it

    Result Handle(const UserInfoOperation& command, BaseApiResponse& response);
    Result Handle(const UserNameOperation& command, BaseApiResponse& response);
    Result Handle(const SaveUserInfoStatsOperation& command, BaseApiResponse& response);
    Result Handle(const LocalSaveServerProfileOperation& command, BaseApiResponse& response);
    Result Handle(const LocalSaveServerAdOperation& command, BaseApiResponse& response);
    Result Handle(const LocalSaveServerUserBankOperation& command, BaseApiResponse& response);
    Result Handle(const LocalSaveServerUserAdvertDataOperation& command, BaseApiResponse& response);
    Result Handle(const OfferUpdateOperation& command, BaseApiResponse& response);
    Result Handle(const OfferMultiUpdateOperation& command, BaseApiResponse& response);
    Result Handle(const DeleteProfileLocalOperation& command, BaseApiResponse& response);
    void CreatePlayer();
    void StartLocations();
    void GiveStartItems();
    // These three say whether they changed anything.
    bool MakeLostParts();
    bool CompleteLocation(const MapData& location);
    bool DrawDueQuests();
    void WarnOfRetiredRows() const;

    LocalServiceProvider& provider;
    BaseApiResponse& profile;
    std::unordered_map<std::type_index, std::function<Result(Operation&)>> handlers;
    /// The player was created during this load.
    bool isRegister = false;
    /// The locations' records are made afresh during this load, so the first desk gets a new player's money.
    bool startsLocations = false;
};

}
