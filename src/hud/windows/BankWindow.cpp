/*
 * Builds the bank window and sends its purchases to the right place. Init fills two groups with
 * tiles made from the user's packs, chosen by position range, and then sets up the pack rows. A
 * tile buys through the shop or the bank depending on its ShopPos, while a row sells through its
 * PackOffer. A completed shop or row purchase ends in OnPaymentSuccess, which closes the window.
 */
#include "hud/windows/BankWindow.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Layout.h"
#include "hud/HUDController.h"
#include "hud/windows/PackOffer.h"
#include "player/UserData.h"
#include "player/UserShop.h"
#include "player/bank/MetaPayment.h"
#include "player/bank/UserBank.h"
#include "player/static/StaticData.h"
#include "ui/controls/Buttons.h"
#include "ui/items/DropController.h"
#include "ui/items/IconPlacer.h"
#include "ui/windows/WindowsController.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<BankWindow, BankGroupView, BankItemMoney1View, BankItemMoney2View, BankPackRow, BankInfoBubble>
    registered;

constexpr int LAST_CASH_POSITION = 99;
constexpr int LAST_GEM_POSITION = 1099;
constexpr Color TOO_DEAR{1, 0.45f, 0.42f};

}

void BankItemView::Describe(Fields<BankItemView>& fields)
{
    fields.Add("icon", &BankItemView::icon);
    fields.Add("text", &BankItemView::text);
}

void BankItemView::Init(BankWindow& window, const UserBankPackItem& item)
{
    bankWindow = window;
    // The pack is stored before the click handler is set, because OnBuyClick and the Init of the
    // derived tiles read it.
    pack = item;
    IconPlacer::LoadFromAssets(icon, "bank/" + pack.Icon);
    Get<BasicButton>()->SetOnClick(this, [this] { OnBuyClick(); });
}

void BankItemView::OnBuyClick()
{
    // A pack with ShopPos 0 is bought through the bank; one with ShopPos 12 goes on to shop item
    // 12.
    if (pack.ShopPos <= 0)
        return Game::User().Bank().Buy(pack.BankItem(), std::make_shared<ShopMetaPayment>(pack.BankItem(), true));

    const ShopItem* sold = Game::Static().Shop.Get(pack.ShopPos);
    if (!sold)
        return;
    // The goods are worked out before the purchase and kept by the callback. The drop is given to
    // the HUD's controller, not to this window, which closes right after.
    Game::User().Shop().BuyItem(*sold, true).Then(bankWindow, [window = bankWindow, goods = sold->BuyItemCount()] {
        Game::HUD().DropController()->DropItem(goods);
        window->OnPaymentSuccess();
    });
}

void BankItemMoney1View::Describe(Fields<BankItemMoney1View>& fields)
{
    fields.Inherit<BankItemView>();
    fields.Add("buyButton", &BankItemMoney1View::buyButton);
}

void BankItemMoney1View::Init(BankWindow& window, const UserBankPackItem& item)
{
    // The base call must come first, since it fills the pack that the checks below read.
    BankItemView::Init(window, item);
    const ShopItem* sold = Game::Static().Shop.Get(pack.ShopPos);
    // A tile that cannot be sold is logged and hidden. OnBuyClick relies on this, as it reads
    // pack.Price without a test.
    if (!sold || !pack.Price)
    {
        Log::Error(fmt::format("Shop item {} is missing or has no price", pack.ShopPos));
        return SetActive(false);
    }
    // The number comes from the shop item, but the colour and the check in OnBuyClick come from
    // pack.Price, so the two prices have to agree.
    buyButton->SetItemCount(sold->Price());
    text->SetText(fmt::format("+{}", sold->Count));
    ColourPrice();
}

void BankItemMoney1View::ColourPrice()
{
    if (pack.Price)
        buyButton->TextField()->SetColor(pack.Price->EnoughInUser() ? WHITE : TOO_DEAR);
}

void BankItemMoney1View::OnBuyClick()
{
    // Without enough money no purchase is started; the bubble appears by the button instead.
    if (pack.Price->EnoughInUser())
        BankItemView::OnBuyClick();
    else
        bankWindow->ShowNotEnoughBubble(buyButton->GetObject());
}

void BankItemMoney2View::Describe(Fields<BankItemMoney2View>& fields)
{
    fields.Inherit<BankItemView>();
    fields.Add("buyButton", &BankItemMoney2View::buyButton);
}

void BankItemMoney2View::Init(BankWindow& window, const UserBankPackItem& item)
{
    BankItemView::Init(window, item);
    const UserBank::Position position = pack.BankItem();
    // Both the position and what it gives are needed below, for the button's label and for the
    // count, where 500 reads as "+500".
    if (!position || !position->BuyItemCount())
    {
        Log::Error(fmt::format("Bank position {} is missing or gives nothing", pack.BankPos));
        return SetActive(false);
    }
    buyButton->SetText(position->Label());
    text->SetText(fmt::format("+{}", position->BuyItemCount()->Count));
}

void BankGroupView::Describe(Fields<BankGroupView>& fields)
{
    fields.Add("title", &BankGroupView::title);
    fields.Add("itemPrefab", &BankGroupView::itemPrefab);
    fields.Add("itemsContainer", &BankGroupView::itemsContainer);
}

void BankGroupView::Init(BankWindow& window, std::string newTitle,
                         const std::function<bool(const UserBankPackItem&)>& listed)
{
    title->SetText(std::move(newTitle));
    // Tiles follow the order of the user's packs. The container is not emptied first, so calling
    // this twice on one group would add the tiles again.
    for (const UserBankPackItem& pack : Game::User().BankPacks().All())
    {
        if (!listed(pack))
            continue;
        const Ref<BankItemView> tile = itemPrefab->Instantiate<BankItemView>(itemsContainer.Get());
        tile->GetObject().SetName(fmt::format("BankTile{}", pack.Id));
        tile->Init(window, pack);
    }
}

void BankPackRow::Describe(Fields<BankPackRow>& fields)
{
    fields.Add("pack", &BankPackRow::pack);
    fields.Add("button", &BankPackRow::button);
    fields.Add("itemCount", &BankPackRow::itemCount);
}

void BankPackRow::Init(BankWindow& window)
{
    // The row shows only if its pack is open and also yields an offer; otherwise it is hidden and
    // its button is left without a sale.
    const std::optional<PackOffer> offer = PackOffer::IsOpen(pack) ? PackOffer::Of(pack) : std::nullopt;
    SetActive(offer.has_value());
    if (!offer)
        return;
    itemCount->SetText(offer->CountText());
    // The lambda holds the window by plain reference, so it is bound to the window as its owner.
    offer->SellWith(*button, Owner(window).Bind([&window] { window.OnPaymentSuccess(); }));
}

void BankInfoBubble::Describe(Fields<BankInfoBubble>& fields)
{
    fields.Add("messageText", &BankInfoBubble::messageText);
    fields.Add("showDuration", &BankInfoBubble::showDuration);
    fields.Add("extraPosition", &BankInfoBubble::extraPosition);
}

void BankInfoBubble::Show(const std::string& messageKey, Object& target)
{
    messageText->SetText(Game::Localize(messageKey));
    SetActive(true);

    // The bubble visits the target's parent only so that extraPosition is applied in that parent's
    // space, then returns home. The height must be set between the two moves; x is left as it is.
    Object* home = GetObject().Parent();
    GetObject().SetParent(target.Parent());
    GetRect().SetAnchoredPosition({GetRect().AnchoredPosition().x, extraPosition});
    GetObject().SetParent(home);

    // Each call starts the wait anew: with a duration of 2 seconds, calls at 0 and 1.5 hide the
    // bubble at 3.5. It runs on the real clock, not on game time.
    hiding.Replace(Schedule::After(
        this, showDuration, [this] { SetActive(false); }, Clock::Real));
}

void BankWindow::Describe(Fields<BankWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("packRows", &BankWindow::packRows);
    fields.Add("noAdsDescription", &BankWindow::noAdsDescription);
    fields.Add("money1", &BankWindow::money1);
    fields.Add("money2", &BankWindow::money2);
    fields.Add("infoBubble", &BankWindow::infoBubble);
}

Ref<BankWindow> BankWindow::Of()
{
    return Game::Windows().ScreenChange<BankWindow>(false, &BankWindow::Init);
}

void BankWindow::Init()
{
    // The level is read once, so all the packs are tested against the same one, and EndLevel must
    // equal it exactly. At level 3, a pack with ShopPos 99 and EndLevel 3 is listed, while ShopPos
    // 100 or EndLevel 4 is not.
    money1->Init(*this, Game::Localize("money1_bank_title"),
                 [level = PackOffer::Level()](const UserBankPackItem& pack) {
                     return pack.ShopPos >= 1 && pack.ShopPos <= LAST_CASH_POSITION && pack.EndLevel == level;
                 });
    // Here the level plays no part: BankPos 1 to 1099 is listed, 0 and 1100 are not.
    money2->Init(*this, Game::Localize("money2_bank_title"),
                 [](const UserBankPackItem& pack) { return pack.BankPos >= 1 && pack.BankPos <= LAST_GEM_POSITION; });
    noAdsDescription->SetText(Game::Localize("remove_ads1") + "\n" + Game::Localize("remove_ads2"));
    for (const Ref<BankPackRow>& row : packRows)
        row->Init(*this);
    // The layout is rebuilt last, when the tiles exist, the texts are set and the closed rows are
    // hidden, since all of these affect the sizes.
    Layout::Rebuild(GetObject());
}

void BankWindow::OnPaymentSuccess()
{
    // The flag is set before Close, so that it already holds for whatever runs as the window
    // closes.
    ActionPerformed = true;
    Close();
}

}
