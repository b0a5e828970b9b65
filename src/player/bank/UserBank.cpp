/*
 * Keeps the bank positions and the payment totals, and carries a purchase from the button to its
 * reward. Buy stores a record first and only then opens the store; the store's later report names
 * just a product id, by which that record is found again and confirmed or cancelled. A confirmed
 * purchase with a known position is announced and sent to the server. The catalogue of store
 * products lives apart from any one bank object, and BuyAd is a separate road that pays with an
 * advert and uses no record.
 */
#include "player/bank/UserBank.h"

#include "core/Game.h"
#include "engine/base/Process.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/GameLogger.h"
#include "foundation/Util.h"
#include "mobile/PlatformMobile.h"
#include "mobile/adverts/AdOptions.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/purchases/AbstractStorePurchases.h"
#include "mobile/purchases/PurchaseTransactionException.h"
#include "mobile/purchases/SocialPurchase.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/ads/UserAds.h"
#include "player/bank/MetaPayment.h"
#include "player/bank/UserBankPacks.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "ui/controls/Buttons.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

using Record = std::shared_ptr<MetaPayment>;

/// The staff packs come in five sizes, whatever the number of shops.
constexpr int PACK_SIZES = 5;

// Held by Process and not by a UserBank, so a newly created bank adds to the same list.
struct Catalogue
{
    std::vector<BankItem> Products;
};

/// A pack that comes in sizes is sold at `Base` plus the size, or else at `Fixed`.
struct PackPositions
{
    // Zero means that the pack has no position of this kind. The base itself is not for sale, as
    // sizes start at base plus 1.
    int Base = 0;
    int Fixed = 0;
};

// Used in both directions: GetPack goes from a pack to its position, PackAt from a position back
// to its pack. The ranges must not overlap, or PackAt would return whichever pack comes first.
PackPositions PositionsOf(Pack pack)
{
    switch (pack)
    {
    case Pack::NoAds: return {.Fixed = 4201};
    case Pack::Vip: return {.Fixed = 4501};
    case Pack::Cleaner: return {.Base = 4400};
    case Pack::Plumber: return {4600, 4602};
    case Pack::Robot: return {4700, 4703};
    case Pack::SnackEmployee: return {4800, 4804};
    case Pack::ClimateEmployee: return {4900, 4905};
    }
    return {};
}

/// A pack is sold at its fixed position or at one of the sizes for each shop.
std::optional<Pack> PackAt(int positionId)
{
    for (const Pack pack : ALL_PACKS)
    {
        const auto [base, fixed] = PositionsOf(pack);
        // For Cleaner, base 4400 accepts 4401 to 4405, so 4403 matches while 4400 and 4406 do not.
        // The zero checks keep an absent base or fixed id from matching.
        if ((fixed != 0 && positionId == fixed) || (base != 0 && positionId > base && positionId <= base + PACK_SIZES))
            return pack;
    }
    return std::nullopt;
}

/// What a purchase of the position would have stored: a pack's own record, or one that only credits the drop.
Record RecordOfPosition(const UserBank::Position& position)
{
    // A null position has no pack to look for and gets the plain crediting record.
    if (const std::optional<Pack> pack = position ? PackAt(position->Id) : std::nullopt)
        return std::make_shared<PackMetaPayment>(*pack, nullptr, position);
    return std::make_shared<DefaultMetaPayment>("");
}

// The check goes by final id, so building the bank again after a reload does not repeat a product;
// the first entry stays.
void AddToCatalogue(const std::optional<BankItem>& product)
{
    if (product && !UserBank::GetBankItemById(product->Id()))
        Process::Get<Catalogue>().Products.push_back(*product);
}

/// Null when none is stored. A record stays in the profile until the next one of its product replaces it.
Promise<Record> GetMetaPayment(const std::string& productId)
{
    // The product id is the only key, which is why Buy must have stored the record before the
    // store can report.
    return Game::ServiceProvider()
        .RequestPromise(GetMetaPaymentOperation{productId}, true)
        .Then([](const std::shared_ptr<GetMetaPaymentOperation::Response>& response) { return response->MetaPayment; });
}

}

UserBank::UserBank()
{
    for (const StaticBankItem* row : Game::Static().Bank.All())
    {
        // Rows that are not allowed get no position and put no product into the catalogue.
        if (!row->SnAlowed)
            continue;
        const Position& position = all.emplace_back(std::make_shared<UserBankItem>(row->Id, *row));
        // Both ids are listed, the current one and the old one, if there is one, so that the old
        // price can be looked up as well.
        AddToCatalogue(BankItem::Of(*position));
        AddToCatalogue(BankItem::OfOldPos(*position));
    }
}

void UserBank::Update(const std::shared_ptr<ServerUserBank>& data, bool byServer)
{
    if (!data)
        return;
    // The data may be partial: a field that is absent keeps its present value instead of falling
    // to zero.
    userBuyWeight = data->BuyWeight.value_or(userBuyWeight);
    userBuyWeightSum = data->BuyWeightSum.value_or(userBuyWeightSum);
    payCount = data->PayCount.value_or(payCount);
    levelLastPay = data->LevelLastPay.value_or(levelLastPay);
    boughtBankPos = data->BoughtBankPos.value_or(boughtBankPos);
    // Only data that came from the server is saved locally.
    if (byServer)
        Game::ServiceProvider().RequestPromise(LocalSaveServerUserBankOperation{data}).Done();
}

void UserBank::Update(const RawJson& positions)
{
    const auto read = ReadTable<OrderedMap<int, UserBankItem>>(positions);
    // Parsing is finished before the old list is dropped. Positions that others still hold stay
    // alive through their shared pointers, but are no longer the ones in the list.
    all.clear();
    for (const auto& [id, position] : read)
        all.push_back(std::make_shared<UserBankItem>(position));
}

UserBank::Position UserBank::GetById(int id) const
{
    const auto found = std::ranges::find(all, id, &UserBankItem::Id);
    return found != all.end() ? *found : nullptr;
}

UserBank::Position UserBank::GetByProductId(const std::string& productId) const
{
    const auto found = std::ranges::find(all, productId, &UserBankItem::ProductId);
    return found != all.end() ? *found : nullptr;
}

std::vector<UserBank::Position> UserBank::GetAllByItemId(int itemId) const
{
    std::vector<Position> found;
    // Only the first item of a position counts. One that gives item 7 first and item 9 second is
    // found for 7 and not for 9, and offer positions are left out.
    for (const Position& position : all)
        if (position->OfferId.empty() && position->BuyItemCount() && position->BuyItemCount()->ItemId == itemId)
            found.push_back(position);
    // Stable, so positions of equal price keep the order of the table.
    std::ranges::stable_sort(found, {}, &UserBankItem::SnMoney);
    return found;
}

UserBank::Position UserBank::GetPack(Pack pack, int locationId) const
{
    const auto [base, fixed] = PositionsOf(pack);
    // Robot at location 2 wants 4702, and at location 8 it is clamped to size 5 and wants 4705. A
    // pack without sizes ignores the location.
    const int wanted = base != 0 ? base + std::clamp(locationId, 1, PACK_SIZES) : fixed;
    // The fixed position is the fallback when the wanted size is not in the table, for example
    // 4703 for Robot.
    for (const int id : {wanted, fixed})
        if (const Position position = GetById(id))
            return position;
    GameLogger::Error(fmt::format("[UserBank] No bank position {}", wanted));
    return nullptr;
}

const std::vector<BankItem>& UserBank::BankItems()
{
    return Process::Get<Catalogue>().Products;
}

const BankItem* UserBank::GetBankItemById(const std::string& id)
{
    // The pointer leads into the vector, so it should not be kept across a change of the
    // catalogue.
    const auto found = std::ranges::find(BankItems(), id, &BankItem::Id);
    return found != BankItems().end() ? &*found : nullptr;
}

bool UserBank::IsPositionBought(int position) const
{
    return std::ranges::count(boughtBankPos, position) > 0;
}

void UserBank::SetRef(const std::string& refName)
{
    curRef = refName;
    // Taken now, because the log's last parameters may be others by the time the purchase starts.
    refParams = ServerLogs::GetLastLogParams();
}

void UserBank::SetRefNull()
{
    curRef.reset();
    refParams = {};
}

// The record must not be null, even when the position is.
void UserBank::Buy(const Position& position, const Record& record)
{
    if (!position)
    {
        GameLogger::Warning("BankItem was null");
        // Lets the record undo what was set up for the purchase, such as the lock of the bank
        // window.
        record->OnCancel().Done();
        return;
    }

    GameLogger::Debug(fmt::format("Buy BankItem {}", position->Id));
    ServerLogs::StartBuy(*position);
    // The store is started only after the record is stored. In the other order a quick report
    // could find no record, and the purchase would be treated as one without any.
    Game::ServiceProvider()
        .RequestPromise(AddMetaPaymentOperation{record}, true)
        .Then(this,
              [this, position] {
                  if (const Ref<PlatformMobile> mobile = Game::Mobile())
                      mobile->Purchases().MakePurchase(*position);
                  else
                      Process::Get<SocialPurchase>().MakePurchase(*position, curRef, refParams);
                  // Cleared only after the purchase call has used it, so the next purchase does
                  // not inherit this source.
                  SetRefNull();
              })
        .Done();
}

Promise<> UserBank::ExecSuccessCallback(const std::string& productId, const ItemCounts& drop)
{
    // Whatever fails in this chain ends in the log, and the caller's promise still resolves.
    return GetMetaPayment(productId)
        .Then(this,
              [this, productId, drop](const Record& record) {
                  // Without a record the position's id decides: 4501 gives a VIP grant, while an
                  // ordinary position or an unknown product just has its drop credited.
                  if (!record)
                  {
                      // The payment has stored the drop all the same, so it is granted as its position's record
                      // would grant it. A purchase that the store gives back after a new install has no record.
                      RecordOfPosition(GetByProductId(productId))->OnConfirm(drop).Done();
                      // Thrown after the grant has been started; it skips the report to the server
                      // and leaves the reason in the log.
                      throw PurchaseTransactionException(productId,
                                                         PurchaseTransactionException::Reason::MetaPaymentIsEmpty);
                  }
                  // The position is looked up after the confirmation, so a rejected one never
                  // reaches the step that saves the purchase.
                  return record->OnConfirm(drop).Then([record] { return record->BankItem(); });
              })
        .Then(this,
              [this](const Position& position) {
                  // The position may have left the table since the purchase. The reward stands,
                  // but there is nothing to announce or send.
                  if (position)
                      SaveBankItemData(position);
              })
        .Catch([](const Error& error) { GameLogger::Error(error); });
}

void UserBank::SaveBankItemData(const Position& position)
{
    // Listeners are told at once, before the server has answered and its data has been applied.
    OnBuySuccess.Emit(position);
    Game::ServiceProvider().RequestPromise(BankItemBuyOperation{position}, true).Then(ServerDataUpdater::Apply).Done();
}

Promise<> UserBank::ExecErrorCallback(const std::string& productId, const Error& error)
{
    GameLogger::Debug(fmt::format("[UserBank] Purchase {} is cancelled. {}", productId, ErrorText(error)));
    // A purchase that has no record is simply done, as there is nothing to undo.
    return GetMetaPayment(productId)
        .Then([](const Record& record) { return record ? record->OnCancel() : Promise<>::Resolved(); })
        .Catch([](const Error& failure) { GameLogger::Warning("[UserBank] " + ErrorText(failure)); });
}

void UserBank::BuyAd(const UserBankPackItem& pack, std::function<void(const ItemCounts&, const AdOptions&)> onComplete,
                     Action onError)
{
    GameLogger::Debug(fmt::format("Buy UserBankPackItem with Ad{}", pack.Id));
    AdvertisingController& adverts = Game::AdvertisingController();
    if (pack.AdvertId == UserAdType::NONE)
    {
        GameLogger::Warning("Buy UserBankPackItem fail, adType: NONE");
        // Each way out calls one of the two callbacks, so a caller can rely on them to restore its
        // state; both must be set.
        return onError();
    }
    // Both must agree: the advert controller and the user's own advert rules.
    if (!adverts.IsRewardAvailable(pack.AdvertId) || !UserAds::IsRewardAdAvailable(pack.AdvertId, true))
    {
        GameLogger::Warning("Buy UserBankPackItem fail, ad unavailable");
        return onError();
    }

    // Runs after the advert, when the pack reference may be gone, so the id and the callbacks are
    // captured by value.
    const auto collect = [packId = pack.Id, onComplete, onError](const AdOptions& options) {
        Game::ServiceProvider()
            .RequestPromise(BuyBankItemPackWithAdOperation{packId}, true)
            .Handle(
                [=](const ResponsePtr& response) {
                    // Applied before the callbacks, so that they see the updated player data, and
                    // also when the response carries an error.
                    ServerDataUpdater::Apply(response);
                    response->Error.empty() ? onComplete(response->GetDrop(), options) : onError();
                },
                onError)
            .Done();
    };
    adverts.ShowAdPoint(pack.AdvertId, collect, onError);
}

void UserBank::MakeBuyButton(Ref<BasicButton> button, Ref<Label> label, Ref<Image> image, const Position& position,
                             Action onClick)
{
    if (!button || !position)
        return;
    // Removes handlers left from an earlier use of the button, so that a press does not trigger
    // them too.
    button->OnDownCallback.Clear();
    button->SetOnClick(Owner(), std::move(onClick));
    Util::SetActive(image, false);
    if (label)
        label->SetText(position->Label());
}

void UserBank::MakeBuyButton(Ref<ButtonText> button, Ref<Image> image, const Position& position, Action onClick)
{
    // Checked here because the text field is read from the button before the shared overload can
    // test it.
    if (button)
        MakeBuyButton(button, button->TextField(), image, position, std::move(onClick));
}

void UserBank::MakeBuyButton(Ref<ButtonTextIcon> button, const Position& position, Action onClick)
{
    if (button)
        MakeBuyButton(button, button->TextField(), button->Icon(), position, std::move(onClick));
}

}
