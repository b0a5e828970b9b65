/*
 * Describes one bank position: what it gives, under which product ids the store knows it, and what
 * price to show. A price is asked of the store first and otherwise built from the position's own
 * amount in the social network's currency. The old product id exists only to show an earlier price
 * beside the current one. BankItem is the smaller form that goes into the store catalogue, made
 * from a position under its current or its old id.
 */
#include "player/bank/UserBankItem.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "engine/base/Strings.h"
#include "engine/canvas/Image.h"
#include "foundation/GameLogger.h"
#include "foundation/Settings.h"
#include "foundation/TextFormatting.h"
#include "mobile/PlatformMobile.h"
#include "mobile/purchases/AbstractStorePurchases.h"
#include "mobile/purchases/IStoreProduct.h"
#include "social/SocialNetwork.h"
#include "ui/items/IconPlacer.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

// Null without a mobile platform or without an id, so callers need only one check before they use
// the price.
std::shared_ptr<const IStoreProduct> OfferedByStore(const std::string& productId)
{
    const Ref<PlatformMobile> mobile = Game::Mobile();
    return mobile && !productId.empty() ? mobile->Purchases().GetProduct(productId) : nullptr;
}

std::string NetworkCurrency()
{
    const AbstractSocialAdapter* adapter = Game::Social().Adapter();
    const SocialProfilePtr profile = adapter ? adapter->GetProfileCached() : nullptr;
    // Falls back to the currency of a default profile when there is no adapter, no cached profile,
    // or a profile that names none.
    return profile && !profile->Currency.empty() ? profile->Currency : SocialProfile().Currency;
}

}

UserBankItem::UserBankItem(int id, const StaticBankItem& position)
    : Id(id), Tier(position.Tier), Sort(position.Sort), WeighUsd(position.WeightUsd), Icon(position.Icon),
      UniversalPosition(position.UniversalPosition), BuyItems(position.Items()), SnData(position.SnData)
{
    // The list is separated by colons, and pieces that are not a positive number are dropped:
    // "12:0:7" leaves 12 and 7.
    for (const std::string& piece : Strings::Split(position.CloseActions, ':'))
        if (const int offerId = Strings::Parse<int>(piece).value_or(0); offerId > 0)
            CloseActionIds.push_back(offerId);
}

std::optional<ItemCount> UserBankItem::BuyItemCount() const
{
    // The first item stands for the whole position, so the order of the items matters.
    return BuyItems.empty() ? std::nullopt : std::optional(BuyItems.front());
}

bool UserBankItem::CanCloseAction(int actionId) const
{
    return std::ranges::count(CloseActionIds, actionId) > 0;
}

std::string UserBankItem::Position() const
{
    // The part of a product id that follows the prefix: a position with id 4501 and no universal
    // name uses "4501".
    return UniversalPosition.empty() ? std::to_string(Id) : UniversalPosition;
}

std::string UserBankItem::Prefix() const
{
    // A prefix of the position's own wins over the one in the settings, even when it is empty.
    return prefix.value_or(Game::Settings().IAPPrefix);
}

std::string UserBankItem::PrefixOld() const
{
    return prefixOld.value_or(Game::Settings().IAPPrefixOld);
}

std::string UserBankItem::OldProductId() const
{
    // Without an old prefix there is no old product, and the result must not be the bare position
    // name. With the prefix "a." position 4501 becomes "a.4501".
    return PrefixOld().empty() ? "" : PrefixOld() + Position();
}

std::shared_ptr<const IStoreProduct> UserBankItem::Product() const
{
    return OfferedByStore(ProductId());
}

std::shared_ptr<const IStoreProduct> UserBankItem::ProductOld() const
{
    return OfferedByStore(OldProductId());
}

std::string UserBankItem::Label() const
{
    // The store's text is used as it stands, since it is what the player will be charged there.
    if (const auto product = Product())
        return product->Price();
    // Prices on this one network are shown without a fraction.
    const bool needFraction = SocialNetwork::Network() != SocialNetwork::RAMBLER;
    return TextFormatting::GetCurrencyText(SnMoney(), NetworkCurrency(), 1, needFraction, true);
}

std::string UserBankItem::OldLabel() const
{
    const auto product = ProductOld();
    return product ? product->Price() : "";
}

std::optional<std::string> UserBankItem::TryGetOldBankItemPriceString() const
{
    const std::string label = Label();
    const std::string old = OldLabel();
    GameLogger::Debug(fmt::format("BankId = {}; Label = {}; OldLabel = {}; Prefix = {}; OldPrefix = {}", Id, label, old,
                                  Prefix(), PrefixOld()));
    // An old price is worth showing only if it differs: "9.99" beside "4.99" is returned, "4.99"
    // beside "4.99" is not.
    return old.empty() || old == label ? std::nullopt : std::optional(old);
}

std::string UserBankItem::Text(const std::string& keyPrefix) const
{
    // The position's own key is used only if the translation exists. With prefix "bank_" and key
    // "gift" that is "bank_gift", or else "bank_4201" for id 4201.
    const bool hasOwnText = !TranslKey.empty() && Game::Localization().ContainsKey(keyPrefix + TranslKey);
    return Game::Localize(keyPrefix + (hasOwnText ? TranslKey : std::to_string(Id)));
}

bool UserBankItem::CurrencyIsText()
{
    return SocialNetwork::CurrencyIsText();
}

void UserBankItem::GetIcon(Image& image)
{
    // The network is part of the asset name, so each supported network needs its own picture under
    // this path.
    IconPlacer::LoadFromAssets(image, fmt::format("{}bank_money_{}", PATH, SocialNetwork::Network()), true, true,
                               false);
}

// The keys are the format that UserBank reads its positions from, and several differ from the
// field names, such as "val" for Count and "action" for OfferId. Renaming a field is harmless,
// renaming a key is not.
void UserBankItem::Describe(Fields<UserBankItem>& fields)
{
    fields.Add("id", &UserBankItem::Id, Write::Always);
    fields.Add("tier", &UserBankItem::Tier, Write::Always);
    fields.Add("val", &UserBankItem::Count, Write::Always);
    fields.Add("bonus_val", &UserBankItem::Bonus, Write::Always);
    fields.Add("BuyItems", &UserBankItem::BuyItems, Write::Always);
    fields.Add("icon", &UserBankItem::Icon);
    fields.Add("best", &UserBankItem::Best, Write::Always);
    fields.Add("action", &UserBankItem::OfferId);
    fields.Add("bonus_items", &UserBankItem::BonusItems);
    fields.Add("transl", &UserBankItem::TranslKey);
    fields.Add("prefix", &UserBankItem::prefix);
    fields.Add("prefix_old", &UserBankItem::prefixOld);
    fields.Add("uni_pos", &UserBankItem::UniversalPosition);
    fields.Add("time", &UserBankItem::Time, Write::Always);
    fields.Add("WeighUsd", &UserBankItem::WeighUsd, Write::Always);
    fields.Add("sort", &UserBankItem::Sort, Write::Always);
    fields.Add("soc_val", &UserBankItem::snMoney, Write::Always);
    fields.Get("old_value", &UserBankItem::WasCount);
    fields.Get("sale", &UserBankItem::SalePrc);
    fields.Get("period", &UserBankItem::Period);
}

BankItem BankItem::Of(const UserBankItem& position)
{
    // The product id is already complete, so it is marked as real and gets no prefix later.
    BankItem item(position.ProductId(), true);
    item.Tier = position.Tier;
    item.IsSubscription = position.IsSubscription();
    return item;
}

std::optional<BankItem> BankItem::OfOldPos(const UserBankItem& position)
{
    // No old id means no second catalogue entry.
    if (position.OldProductId().empty())
        return std::nullopt;
    BankItem item = Of(position);
    // The copy keeps tier and subscription and differs only in its id.
    item.SetId(position.OldProductId(), true);
    return item;
}

std::string BankItem::Id() const
{
    // A real id is returned unchanged. Any other gets the prefix at each call: "gold" with the
    // prefix "p." gives "p.gold".
    return isReal ? id : Game::Settings().IAPPrefix + id;
}

// Both parts change together, since the flag decides how the text is read.
void BankItem::SetId(std::string newId, bool real)
{
    id = std::move(newId);
    isReal = real;
}

void BankItem::Describe(Fields<BankItem>& fields)
{
    fields.Add("tier", &BankItem::Tier);
    fields.Add("code", &BankItem::WstoreCode);
    fields.Add("s", &BankItem::IsSubscription);
}

}
