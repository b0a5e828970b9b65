/*
 * Gives commands the JSON keys under which their fields travel, and prepares a few field values.
 * OperationOf calls ToJson on a command, which follows its Describe, and RequestJson then adds the
 * result to the shared request fields. The keys are therefore the format on the wire and
 * independent of the member names: renaming a member changes nothing outside, while changing a key
 * changes the request. The remaining functions gather device facts, copy advert options and
 * convert the time zone.
 */
#include "service/network/Operations.h"

#include "engine/base/Screen.h"
#include "engine/base/Time.h"
#include "foundation/Utils.h"
#include "mobile/adverts/AdOptions.h"
#include "platform/device/Device.h"
#include "player/bank/MetaPayment.h"
#include "player/bank/UserBankItem.h"
#include "player/static/MapData.h"
#include "service/serverobjects/NullWhenEmpty.h"

#include <fmt/core.h>

#include <cmath>

namespace tillwave
{

DeviceInfo GatherDeviceInfo(bool withDiagonal)
{
    const DeviceFacts& facts = Device::Get().Facts;
    const Screen& screen = Screen::Get();
    DeviceInfo info{{"Time", Utils::LocalTimeText(Time::UnixSeconds(), "%Y-%m-%d %I:%M:%S")},
                    {"OperatingSystem", facts.OperatingSystem},
                    {"OperatingSystemFamily", facts.OperatingSystemFamily},
                    {"SystemLanguage", std::string(NameOf(facts.Language))},
                    {"size", fmt::format("{}x{}", screen.Width, screen.Height)},
                    {"Platform", facts.Platform},
                    {"BatteryLevel", fmt::format("{:g}", facts.BatteryLevel * 100)},
                    {"DeviceModel", facts.DeviceModel},
                    {"DeviceName", facts.DeviceName},
                    {"ProcessorType", facts.ProcessorType},
                    {"ProcessorCount", std::to_string(facts.ProcessorCount)},
                    {"MaxTextureSize", std::to_string(facts.MaxTextureSize)},
                    {"SystemMemorySize", std::to_string(facts.SystemMemorySize)},
                    {"GraphicsDeviceID", std::to_string(facts.GraphicsDeviceID)},
                    {"GraphicsDeviceName", facts.GraphicsDeviceName},
                    {"GraphicsMemorySize", std::to_string(facts.GraphicsMemorySize)},
                    {"InstallerName", facts.InstallerName}};
    // A platform that reports no dpi leaves the size unknown, written as 0.
    if (withDiagonal)
        info["DiagonalSize"] =
            fmt::format("{:.2f}", screen.Dpi > 0 ? std::hypot(screen.Width, screen.Height) / screen.Dpi : 0.0);
    return info;
}

// The versions and the device info are written even when empty; the model data has no
// Write::Always and is not forced into the request.
void UserInfoOperation::Describe(Fields<UserInfoOperation>& fields)
{
    fields.Add("versions", &UserInfoOperation::Versions, Write::Always);
    fields.Add("model_data", &UserInfoOperation::ModelData);
    fields.Add("deviceInfo", &UserInfoOperation::Device, Write::Always);
}

// The event name needs a key other than "action", which holds the command's name among the shared
// fields and would be overwritten by an own field. SendLog fills the two members by position, so
// Act has to stay ahead of Data.
void LogOperation::Describe(Fields<LogOperation>& fields)
{
    fields.Add<NullWhenEmpty>("act", &LogOperation::Act, Write::Always);
    fields.Add("data", &LogOperation::Data);
}

void SettingsSetOperation::Describe(Fields<SettingsSetOperation>& fields)
{
    fields.Add("sett", &SettingsSetOperation::Data, Write::Always);
}

// Overwrites all four advert fields, also with options left at their defaults, so nothing survives
// from an earlier call. Id, Count and Drop are not touched.
void ItemBuyOperation::UpdateByAdOptions(const AdOptions& options)
{
    Tp = options.Tp;
    AdPoint = options.Adp_id;
    AdShowTime = options.Stm;
    AdvertParams = options.AdvertParams;
}

// Only the id is forced into the request. The advert values copied by UpdateByAdOptions travel
// under short keys, AdPoint as "adp_id" and AdShowTime as "stm".
void ItemBuyOperation::Describe(Fields<ItemBuyOperation>& fields)
{
    fields.Add("id", &ItemBuyOperation::Id, Write::Always);
    fields.Add("count", &ItemBuyOperation::Count);
    fields.Add("drop", &ItemBuyOperation::Drop);
    fields.Add("tp", &ItemBuyOperation::Tp);
    fields.Add("adp_id", &ItemBuyOperation::AdPoint);
    fields.Add("stm", &ItemBuyOperation::AdShowTime);
    fields.Add("ad_params", &ItemBuyOperation::AdvertParams);
}

// The count is "cnt" here but "count" when buying, and here it is written whatever its value.
void ItemUseOperation::Describe(Fields<ItemUseOperation>& fields)
{
    fields.Add("id", &ItemUseOperation::Id, Write::Always);
    fields.Add("cnt", &ItemUseOperation::Count, Write::Always);
}

// Empty texts are sent as null, not left out: an empty Sign gives "sign":null, so the set of keys
// stays the same from payment to payment.
void PaymentOperation::Describe(Fields<PaymentOperation>& fields)
{
    fields.Add("pos", &PaymentOperation::Pos, Write::Always);
    fields.Add<NullWhenEmpty>("sign", &PaymentOperation::Sign, Write::Always);
    fields.Add<NullWhenEmpty>("data", &PaymentOperation::Data, Write::Always);
    fields.Add<NullWhenEmpty>("product_info", &PaymentOperation::ProductInfo, Write::Always);
    fields.Add<NullWhenEmpty>("transaction_id", &PaymentOperation::TransactionId, Write::Always);
}

void PaymentHuaweiOperation::Describe(Fields<PaymentHuaweiOperation>& fields)
{
    fields.Add("pos", &PaymentHuaweiOperation::Pos, Write::Always);
    fields.Add<NullWhenEmpty>("orderId", &PaymentHuaweiOperation::OrderId, Write::Always);
    fields.Add<NullWhenEmpty>("purchase_token", &PaymentHuaweiOperation::PurchaseToken, Write::Always);
    fields.Add<NullWhenEmpty>("productId", &PaymentHuaweiOperation::ProductId, Write::Always);
}

// Divides by 60 and flips the sign, so a positive offset comes out negative: 7200 gives -120, and
// -12600 gives 210.
int UserNameOperation::LocalTimeZoneOffset()
{
    return -(Time::StandardUtcOffset() / 60);
}

// The avatar and frame ids are written whatever they hold, so a command filled in for another
// field, such as the push token, sends them too.
void UserNameOperation::Describe(Fields<UserNameOperation>& fields)
{
    fields.Add("fn", &UserNameOperation::FirstName);
    fields.Add("ln", &UserNameOperation::LastName);
    fields.Add("advert_id", &UserNameOperation::AdvertId);
    fields.Add("fcm_token", &UserNameOperation::PushToken);
    fields.Add("af_id", &UserNameOperation::AttributionId);
    fields.Add("avatar_id", &UserNameOperation::AvatarId, Write::Always);
    fields.Add("frame_id", &UserNameOperation::AvatarFrameId, Write::Always);
    fields.Add("lang", &UserNameOperation::Lang);
    fields.Add("tz", &UserNameOperation::TimeZoneOffset);
}

void AddServerDropOperation::Describe(Fields<AddServerDropOperation>& fields)
{
    fields.Add("drop", &AddServerDropOperation::Drop, Write::Always);
}

void SaveUserInfoStatsOperation::Describe(Fields<SaveUserInfoStatsOperation>& fields)
{
    fields.Add("Info", &SaveUserInfoStatsOperation::Info, Write::Always);
}

void LocalSaveServerProfileOperation::Describe(Fields<LocalSaveServerProfileOperation>& fields)
{
    fields.Add("ServerUser", &LocalSaveServerProfileOperation::User, Write::Always);
    fields.Add("Sync", &LocalSaveServerProfileOperation::Sync, Write::Always);
}

void LocalSaveServerAdOperation::Describe(Fields<LocalSaveServerAdOperation>& fields)
{
    fields.Add("Data", &LocalSaveServerAdOperation::Data, Write::Always);
}

void OfferMultiUpdateOperation::Describe(Fields<OfferMultiUpdateOperation>& fields)
{
    fields.Add("offers", &OfferMultiUpdateOperation::Offers, Write::Always);
}

void OfferUpdateOperation::Describe(Fields<OfferUpdateOperation>& fields)
{
    fields.Add("OfferId", &OfferUpdateOperation::OfferId, Write::Always);
    fields.Add("Data", &OfferUpdateOperation::Data, Write::Always);
}

void LocalSaveServerUserBankOperation::Describe(Fields<LocalSaveServerUserBankOperation>& fields)
{
    fields.Add("Bank", &LocalSaveServerUserBankOperation::Bank, Write::Always);
}

void LocalSaveServerUserAdvertDataOperation::Describe(Fields<LocalSaveServerUserAdvertDataOperation>& fields)
{
    fields.Add("AdvertsData", &LocalSaveServerUserAdvertDataOperation::AdvertsData, Write::Always);
}

void BankItemBuyOperation::Describe(Fields<BankItemBuyOperation>& fields)
{
    fields.Add("BankItem", &BankItemBuyOperation::BankItem, Write::Always);
}

// PackId travels as "id", a key that other commands use for items or map objects; what the id
// means depends on the command.
void BuyBankItemPackWithAdOperation::Describe(Fields<BuyBankItemPackWithAdOperation>& fields)
{
    fields.Add("id", &BuyBankItemPackWithAdOperation::PackId, Write::Always);
}

// The advert point is "adPoint" here and "adp_id" in ItemBuyOperation, while the parameters share
// the key "ad_params". Reward and the parameters are the two fields not forced into the request.
void AdShowOperation::Describe(Fields<AdShowOperation>& fields)
{
    fields.Add("adPoint", &AdShowOperation::AdPoint, Write::Always);
    fields.Add("adPointChild", &AdShowOperation::AdPointChild, Write::Always);
    fields.Add("reward", &AdShowOperation::Reward);
    fields.Add("needInfo", &AdShowOperation::NeedInfo, Write::Always);
    fields.Add("ad_params", &AdShowOperation::AdvertParams);
}

void AddMetaPaymentOperation::Describe(Fields<AddMetaPaymentOperation>& fields)
{
    fields.Add("data", &AddMetaPaymentOperation::MetaPayment, Write::Always);
}

void GetMetaPaymentOperation::Response::Describe(Fields<Response>& fields)
{
    // Brings in the fields of the base answer; without them ReadJson would fill only the payment,
    // and OnResponse would find no events to hand over.
    fields.Inherit<BaseApiResponse>();
    fields.Add("data", &Response::MetaPayment, Write::Always);
}

void GetMetaPaymentOperation::Describe(Fields<GetMetaPaymentOperation>& fields)
{
    fields.Add<NullWhenEmpty>("product_id", &GetMetaPaymentOperation::ProductId, Write::Always);
}

// The map is sent apart from the shared "current_map", so the two may differ.
void MapObjectUpgradeOperation::Describe(Fields<MapObjectUpgradeOperation>& fields)
{
    fields.Add<NullWhenEmpty>("id", &MapObjectUpgradeOperation::Id, Write::Always);
    fields.Add("map_id", &MapObjectUpgradeOperation::MapId, Write::Always);
}

void MapUpgradeStaffOperation::Describe(Fields<MapUpgradeStaffOperation>& fields)
{
    fields.Add("map_id", &MapUpgradeStaffOperation::MapId, Write::Always);
    fields.Add<NullWhenEmpty>("upgrade_id", &MapUpgradeStaffOperation::UpgradeId, Write::Always);
    fields.Add<NullWhenEmpty>("upgrade_type", &MapUpgradeStaffOperation::UpgradeType, Write::Always);
    fields.Add("price", &MapUpgradeStaffOperation::Price, Write::Always);
}

// The target is "id", as in MapObjectUpgradeOperation, not "upgrade_id" as for staff.
void AddMoneyToUpgradeOperation::Describe(Fields<AddMoneyToUpgradeOperation>& fields)
{
    fields.Add<NullWhenEmpty>("id", &AddMoneyToUpgradeOperation::Id, Write::Always);
    fields.Add("map_id", &AddMoneyToUpgradeOperation::MapId, Write::Always);
    fields.Add("money2", &AddMoneyToUpgradeOperation::Money2, Write::Always);
}

// The quest has a key of its own, "qid", not the "id" that the item commands use.
void QuestGetRewardOperation::Describe(Fields<QuestGetRewardOperation>& fields)
{
    fields.Add("qid", &QuestGetRewardOperation::QuestId, Write::Always);
}

}
