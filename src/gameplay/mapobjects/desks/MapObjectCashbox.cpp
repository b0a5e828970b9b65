/*
 * Sells goods at staffed desks. Serve() picks out customers who hold a product, and
 * ServeCustomer() lays it on the desk, waits through Attend() for the time from BeginSale(), then
 * gives it back and pays in what FinishSale() returns. Desk types vary the timing, the payment and
 * the reaction to staff by overriding hooks, which the cash desk uses for its timer, pack factor
 * and outline.
 */
#include "gameplay/mapobjects/desks/MapObjectCashbox.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/animation/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/characters/BotComponentCustomer.h"
#include "gameplay/characters/BotComponentStaff.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserQuests.h"
#include "service/serverobjects/ServerQuests.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectCashbox> registered;

constexpr Color STAFFED_COLOR{0, 1, 0.25f, 1};

}

void MapObjectCashboxAbstract::Serve(CharacterBase& character)
{
    // Characters that aren't customers, customers with nothing in hand and desks without room are
    // passed over here, so ServeCustomer() can count on a filled hand.
    const auto customer = character.Get<BotComponentCustomer>();
    if (const auto hand = customer ? character.Slots()->GetLastSlotWithProduct() : nullptr; hand && HasRoom())
        ServeCustomer(*customer, *hand);
}

void MapObjectStaffedDesk::Describe(Fields<MapObjectStaffedDesk>& fields)
{
    fields.Inherit<MapObjectWithCashAbstract>();
    fields.Add("casherStayPoint", &MapObjectStaffedDesk::casherStayPoint);
}

void MapObjectStaffedDesk::SetCashier(Ref<BotComponentCashier> value)
{
    cashier = std::move(value);
    OnStaffChanged();
}

void MapObjectStaffedDesk::OnPlayerCollideEnter(Player& player)
{
    MapObjectBase::OnPlayerCollideEnter(player);
    isPlayerAsCashier = true;
    OnStaffChanged();
}

void MapObjectStaffedDesk::OnPlayerCollideExit(Player& player)
{
    MapObjectBase::OnPlayerCollideExit(player);
    isPlayerAsCashier = false;
    OnStaffChanged();
}

void MapObjectStaffedDesk::ServeCustomer(BotComponentCustomer& customer, MapObjectSlot& hand)
{
    ProductSlot()->PlaceProduct(hand);
    ProductSlot()->Product()->OnSell(false);
    if (const auto animator = cashier ? cashier->Character().Animator() : nullptr)
        animator->SetTrigger("cash");

    Attend(customer.Character(), BeginSale(), [this, &customer, &hand](const CharacterBase* stillThere) {
        // A null character means that the customer is gone, so `customer` and `hand` must not be
        // touched. The product still lies on the desk and is disposed of to free the slot.
        if (!stillThere)
            return ProductSlot()->TakeProduct()->Dispose();

        // The product must be back in the hand before the price is looked up, as that reads the
        // hand's product.
        hand.PlaceProduct(*ProductSlot());
        customer.GoAway();
        MoneyContainer()->AddMoney(FinishSale(Map().UserMap().GetProductPrice(hand.Product()->Item, false)));
        // Checked at the end of the sale, so it counts only if the player is at the desk at that
        // moment, not if they merely started it.
        if (isPlayerAsCashier)
            Map().TutorController().OnPlayerSellProductAsCashier();
        Game::User().Quests().Data().OnSellProduct();
    });
}

void MapObjectCashbox::Describe(Fields<MapObjectCashbox>& fields)
{
    fields.Inherit<MapObjectStaffedDesk>();
    fields.Add("loader", &MapObjectCashbox::loader);
}

void MapObjectCashbox::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    // Inactive sprites are searched too, so an outline that is hidden at this point is still
    // found.
    const auto sprites = GetAllInChildren<SpriteRenderer>(Inactive::Include);
    const auto outline = std::ranges::find_if(
        sprites, [](const auto& sprite) { return Strings::Contains(sprite->Name(), "back_outline"); });
    if (outline != sprites.end())
        cashierBackOutline = *outline;

    MapObjectStaffedDesk::Init(data, owner);
    // Full progress hides the loader until the first sale.
    SetProgress(1);
}

void MapObjectCashbox::UpdateByUserMapObject()
{
    MapObjectBase::UpdateByUserMapObject();
    OnStaffChanged();
}

void MapObjectCashbox::OnStaffChanged()
{
    if (cashierBackOutline)
        cashierBackOutline->SetColor(IsWorking() ? STAFFED_COLOR : WHITE);
    // False only when a cashier works without the player; an unstaffed desk passes true.
    SetPlayerNear(!Cashier() || IsPlayerAsCashier());
}

float MapObjectCashbox::BeginSale()
{
    // A cashier's skin factor shortens the sale: 2 halves the time. It applies even if the player
    // stands there too, and without a cashier the time is unchanged.
    const float seconds = SERVICE_TIME / (Cashier() ? Cashier()->Character().SkinFactor() : 1);
    PlayTimer(seconds);
    return seconds;
}

int MapObjectCashbox::FinishSale(int price)
{
    Map().PostPurchaseActionController().CutomerCompletePurchase();
    if (IsPlayerAsCashier())
        Game::Sound().PlayPurchase();
    return PackFactor() * price;
}

void MapObjectCashbox::PlayTimer(float seconds)
{
    constexpr float INTERVAL = 0.1f;
    // The bar moves in jumps of about 0.1 s, with at least one step so that the division below is
    // never by zero. For 0.52 s there are 5 steps over 0.5 s, and at t = 0.5 it shows floor(2.5) /
    // 5 = 0.4. At t = 1 it reaches 1, which hides the loader.
    const auto steps = static_cast<float>(std::max(RoundToInt(seconds / INTERVAL), 1));
    Tween(this, steps * INTERVAL, [this, steps](float t) { SetProgress(std::floor(t * steps) / steps); })
        .SetEase(Ease::Linear)
        .SetClock(Clock::Real);
}

void MapObjectCashbox::SetProgress(float progress)
{
    if (!loader)
        return;
    loader->SetActive(progress < 1);
    loader->SetFloat("load", progress);
}

}
