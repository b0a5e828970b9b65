// The commands of play. Each runs on the device at once, against the stored profile, and reaches the server later in
// the action log:
//
//     Game::ServiceProvider().RequestPromise(QuestGetRewardOperation{questId}, true)
//         .Then(this, [](const ResponsePtr& response) { ... });
//
// The commands that only the server can answer are in ServerOperations.h.
#pragma once

#include "service/network/Operation.h"
#include "service/staticfiles/StaticDataFileName.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

class MetaPayment;
class UserBankItem;
struct AdOptions;
enum class PriceType;

using DeviceInfo = OrderedMap<std::string, std::string>;

DeviceInfo GatherDeviceInfo(bool withDiagonal);

/// Answered with the stored profile, which it first creates or completes.
struct UserInfoOperation
{
    static constexpr Command COMMAND{"info"};
    FileVersions Versions;
    std::optional<ModelVersionData> ModelData;
    DeviceInfo Device = GatherDeviceInfo(true);

    static void Describe(Fields<UserInfoOperation>& fields);
};

/// A game event; send these through `ServerLogs`.
struct LogOperation
{
    static constexpr Command COMMAND{"fllogs"};
    std::string Act;
    RawJson Data;

    const std::string& Label() const { return Act; }
    static void Describe(Fields<LogOperation>& fields);
};

struct SettingsSetOperation
{
    static constexpr Command COMMAND{"sett"};
    SettingValues Data;

    static void Describe(Fields<SettingsSetOperation>& fields);
};

struct ItemBuyOperation
{
    static constexpr Command COMMAND{"itembuy"};
    /// Of the shop item.
    int Id = 0;
    /// One when left out.
    std::optional<int> Count;
    /// Report the goods as a drop instead of as new counts.
    bool Drop = false;

    // The advert that paid for it.
    int Tp = 0;
    int AdPoint = 0;
    int AdShowTime = 0;
    RawJson AdvertParams;

    void UpdateByAdOptions(const AdOptions& options);
    static void Describe(Fields<ItemBuyOperation>& fields);
};

/// Uses up items of the inventory.
struct ItemUseOperation
{
    static constexpr Command COMMAND{"itemuse"};
    int Id = 0;
    int Count = 1;

    static void Describe(Fields<ItemUseOperation>& fields);
};

/// Answered with the goods of the bank position as a drop.
struct PaymentOperation
{
    static constexpr Command COMMAND{"payment"};
    int Pos = 0;
    std::string Sign;
    std::string Data;
    std::string ProductInfo;
    std::string TransactionId;

    static void Describe(Fields<PaymentOperation>& fields);
};

struct PaymentHuaweiOperation
{
    static constexpr Command COMMAND{"payment"};
    int Pos = 0;
    std::string OrderId;
    std::string PurchaseToken;
    std::string ProductId;

    static void Describe(Fields<PaymentHuaweiOperation>& fields);
};

struct UserNameOperation
{
    static constexpr Command COMMAND{"uname"};
    std::string FirstName;
    std::string LastName;
    std::string AdvertId;
    std::string PushToken;
    std::string AttributionId;
    std::optional<int> AvatarId;
    std::optional<int> AvatarFrameId;
    std::string Lang;
    std::optional<int> TimeZoneOffset;

    /// Minutes that the device's standard time is behind UTC.
    static int LocalTimeZoneOffset();
    static void Describe(Fields<UserNameOperation>& fields);
};

struct AddServerDropOperation
{
    static constexpr Command COMMAND{"addServDrop"};
    ServerDrop Drop;

    static void Describe(Fields<AddServerDropOperation>& fields);
};

struct SaveUserInfoStatsOperation
{
    static constexpr Command COMMAND{.Action = "save_user_stats", .NeedLog = false};
    ServerUserInfo Info;

    static void Describe(Fields<SaveUserInfoStatsOperation>& fields);
};

/// Replaces the whole stored user.
struct LocalSaveServerProfileOperation
{
    static constexpr Command COMMAND{"save_profile"};
    std::shared_ptr<ServerUser> User;
    bool Sync = false;

    static void Describe(Fields<LocalSaveServerProfileOperation>& fields);
};

struct LocalSaveServerAdOperation
{
    static constexpr Command COMMAND{.Action = "local_save_serv_ad", .NeedLog = false};
    ServerAds Data;

    static void Describe(Fields<LocalSaveServerAdOperation>& fields);
};

struct OfferMultiUpdateOperation
{
    static constexpr Command COMMAND{.Action = "offer_multi_update", .NeedLog = false};
    OfferTable Offers;

    static void Describe(Fields<OfferMultiUpdateOperation>& fields);
};

struct OfferUpdateOperation
{
    static constexpr Command COMMAND{.Action = "offer_update", .NeedLog = false};
    int OfferId = 0;
    RawJson Data;

    static void Describe(Fields<OfferUpdateOperation>& fields);
};

struct LocalSaveServerUserBankOperation
{
    static constexpr Command COMMAND{"local_save_user_bank"};
    std::shared_ptr<ServerUserBank> Bank;

    static void Describe(Fields<LocalSaveServerUserBankOperation>& fields);
};

struct LocalSaveServerUserAdvertDataOperation
{
    static constexpr Command COMMAND{"local_save_user_advert_data"};
    std::shared_ptr<ServerUserAdvertSavedData> AdvertsData;

    static void Describe(Fields<LocalSaveServerUserAdvertDataOperation>& fields);
};

/// Counts a real-money purchase in the payer statistics.
struct BankItemBuyOperation
{
    static constexpr Command COMMAND{"buy_bank_save"};
    std::shared_ptr<UserBankItem> BankItem;

    static void Describe(Fields<BankItemBuyOperation>& fields);
};

/// Answered with the goods of the pack as a drop.
struct BuyBankItemPackWithAdOperation
{
    static constexpr Command COMMAND{"buy_bank_pack_advert"};
    int PackId = 0;

    static void Describe(Fields<BuyBankItemPackWithAdOperation>& fields);
};

struct AdShowOperation
{
    static constexpr Command COMMAND{"adshow"};
    int AdPoint = 0;
    /// The partner's own point.
    int AdPointChild = 0;
    std::vector<ItemCount> Reward;
    /// Report the new counts of the reward's items.
    bool NeedInfo = false;
    RawJson AdvertParams;

    static void Describe(Fields<AdShowOperation>& fields);
};

struct AddMetaPaymentOperation
{
    static constexpr Command COMMAND{"add_pp"};
    std::shared_ptr<tillwave::MetaPayment> MetaPayment;

    static void Describe(Fields<AddMetaPaymentOperation>& fields);
};

struct GetMetaPaymentOperation
{
    struct Response : BaseApiResponse
    {
        /// Null when none is stored.
        std::shared_ptr<tillwave::MetaPayment> MetaPayment;

        static void Describe(Fields<Response>& fields);
    };

    static constexpr Command COMMAND{"get_pp"};
    std::string ProductId;

    static void Describe(Fields<GetMetaPaymentOperation>& fields);
};

struct DeleteProfileLocalOperation
{
    static constexpr Command COMMAND{.Action = "remove_local", .NeedLog = false};
};

struct MapObjectUpgradeOperation
{
    static constexpr Command COMMAND{"mo_upgrade"};
    int MapId = 0;
    std::string Id;

    static void Describe(Fields<MapObjectUpgradeOperation>& fields);
};

struct MapUpgradeStaffOperation
{
    static constexpr Command COMMAND{"map_staff_upgrade"};
    int MapId = 0;
    std::string UpgradeType;
    std::string UpgradeId;
    PriceType Price{};

    static void Describe(Fields<MapUpgradeStaffOperation>& fields);
};

/// Pays the rest of an object's next level with premium money.
struct AddMoneyToUpgradeOperation
{
    static constexpr Command COMMAND{"mo_add_money"};
    int MapId = 0;
    std::string Id;
    int Money2 = 0;

    static void Describe(Fields<AddMoneyToUpgradeOperation>& fields);
};

/// Has the changes written that were made to the stored profile outside commands.
struct SaveDataOperation
{
    static constexpr Command COMMAND{"save_data"};
};

struct QuestGetRewardOperation
{
    static constexpr Command COMMAND{"quest_rwrd"};
    int QuestId = 0;

    static void Describe(Fields<QuestGetRewardOperation>& fields);
};

struct QuestGetRewardForAllOperation
{
    static constexpr Command COMMAND{"quest_rwrd_all"};
};

struct QuestsRefreshOperation
{
    static constexpr Command COMMAND{"quest_refresh"};
};

}
