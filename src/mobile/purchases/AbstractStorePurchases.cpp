/*
 * Keeps a store's connection and product list ready and runs purchases on top of them, leaving the
 * store-specific calls to subclasses. StartInitialize leads to initPromise, RefreshProducts then
 * fetches until no bank product is missing and settles refreshPromise, and purchases wait for
 * both. Paid products that are not yet credited sit in notProcessed, which subclasses fill and
 * empty through AddNotProcessed and RemoveNotProcessed. Two flags keep a second initialisation or
 * fetch from starting while one runs.
 */
#include "mobile/purchases/AbstractStorePurchases.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "foundation/Collections.h"
#include "foundation/EventController.h"
#include "foundation/GameEvents.h"
#include "foundation/Settings.h"
#include "mobile/purchases/PurchaseHandler.h"
#include "player/UserData.h"
#include "player/bank/UserBank.h"
#include "ui/windows/Loader.h"

#include <algorithm>

namespace tillwave
{

namespace
{

constexpr float RETRY_SECONDS = 1;

// Runs report at once, before returning, which is why the callers' lambdas may capture by
// reference. The product's processing is ended only after the bank's promise resolves; without a
// player nothing is called and the result rejects.
template <class Report>
Promise<> TellBank(const std::string& productId, Report report)
{
    if (!Game::HasUser() || !Game::User().HasParts())
        return Promise<>::Rejected();
    UserBank& bank = Game::User().Bank();
    return report(bank).Then(bank, [&bank, productId] { bank.EndProccessingProduct(productId); });
}

}

Promise<> AbstractStorePurchases::StartInitialize()
{
    // The flag is raised before Initialise, so a store that answers at once can lower it again.
    if (!IsInited() && !std::exchange(initializing, true))
    {
        Note("Start initialize");
        Initialise();
    }
    return initPromise;
}

void AbstractStorePurchases::SetInitialized()
{
    initializing = false;
    Note("IAP Initialized");
    initPromise.Resolve();
}

// Leaves initPromise pending, so callers keep waiting across the retries. The flag must be lowered
// first, or the retry would find it raised and do nothing.
void AbstractStorePurchases::SetInitializeFailed(const std::string& error)
{
    initializing = false;
    Log::Warning(Tag() + "IAP init Failed: " + error);
    Schedule::After(this, RETRY_SECONDS, [this] { StartInitialize(); });
}

void AbstractStorePurchases::OnGameLoad()
{
    RefreshProducts().Then(this, [this] { Processing(); }).Then(this, [this] { CheckNotProcessed(); }).Done();
}

Promise<> AbstractStorePurchases::RefreshProducts()
{
    // Whoever waits for a refresh that is still running hears of this one.
    if (!refreshPromise || !refreshPromise->IsPending())
        refreshPromise.emplace();
    // Copied before the step starts: if the refresh settles at once and a listener asks for
    // another, the member already holds a new promise.
    const Promise<> refreshed = *refreshPromise;
    StartInitialize().Then(this, [this] { RefreshStep(); }).Done();
    return refreshed;
}

void AbstractStorePurchases::RefreshStep()
{
    if (refreshing)
        return Note("RefreshProducts is already runed");
    const std::vector<ProductDefinition> missing = MissingProducts();
    if (missing.empty())
    {
        Note("No need to refresh. Why it's invoked?");
        return Promise(*refreshPromise).Resolve();
    }

    refreshing = true;
    Note("Try to Fetch additional products");
    Note(JoinIds(missing));
    // With 5 products missing of which 3 arrive, 3 events fire, the promise stays pending, and one
    // second later a new step asks for the other 2.
    const auto fetched = [this, missing] {
        Note("FetchAdditionalProducts complete");
        refreshing = false;
        for (const ProductDefinition& product : missing)
            if (GetProduct(product.Id))
                EventController::TriggerEvent(GameEvents::SomeProductInintedEvent(product.Id));
        if (MissingProducts().empty())
            Promise(*refreshPromise).Resolve();
        else
            Schedule::After(this, RETRY_SECONDS, [this] { RefreshStep(); });
    };
    // A failed fetch is not retried here; the next RefreshProducts starts with a fresh promise.
    const auto failed = [this](const Error& reason) {
        Log::Error(Tag() + "FetchAdditionalProducts fail " + ErrorText(reason));
        refreshing = false;
        Promise(*refreshPromise).Reject();
    };
    FetchAdditionalProducts(missing).Handle(this, fetched, failed).Done();
}

std::vector<ProductDefinition> AbstractStorePurchases::BankProducts()
{
    std::vector<ProductDefinition> products;
    for (const BankItem& item : UserBank::BankItems())
        products.push_back({item.Id(), item.IsSubscription ? ProductKind::Subscription : ProductKind::Consumable});
    return products;
}

std::vector<ProductDefinition> AbstractStorePurchases::MissingProducts() const
{
    std::vector<ProductDefinition> products = BankProducts();
    std::erase_if(products, [this](const ProductDefinition& product) { return GetProduct(product.Id) != nullptr; });
    return products;
}

Promise<> AbstractStorePurchases::WaitForInitAndRefresh()
{
    // refreshPromise is read only once the store is connected, so a refresh begun during the wait
    // counts too. Nothing is started here: if no initialisation was requested, the result stays
    // pending.
    return initPromise.Then(this, [this] { return refreshPromise.value_or(Promise<>::Resolved()); });
}

void AbstractStorePurchases::MakePurchase(const UserBankItem& bankItem)
{
    // The ids are copied, since bankItem may be gone by the time the store is ready. The bank
    // position is saved before the purchase flow opens, so that PurchaseHandler can find it when
    // the payment comes back.
    WaitForInitAndRefresh()
        .Then(this,
              [this, productId = bankItem.ProductId(), bankId = bankItem.Id] {
                  if (GetProduct(productId))
                      PurchaseHandler::SaveOriginalBankId(productId, bankId);
                  Note("MakePurchase " + productId);
                  InitiatePurchase(productId);
              })
        .Done();
}

Promise<> AbstractStorePurchases::ShowLoaderAndWaitForInitAndRefresh()
{
    // Settled by whichever comes first: the store, a tap on the loader or the timer. The latter
    // two only end this wait; the refresh itself goes on.
    const Promise<> ready;
    ready.Follow(WaitForInitAndRefresh());
    if (!IsInitedAndRefreshed())
        Game::Loader().Show([ready] { ready.Reject(); });
    Schedule::After(this, Game::Settings().BankLoadWaitTime, [this, ready] {
        if (!ready.IsPending())
            return;
        Note("OnInitedAndRefreshed rejected after wait");
        ready.Reject();
    });
    ready.Handle(
        this, [this] { Note("OnInitedAndRefreshed resolved"); }, [this] { Note("OnInitedAndRefreshed rejected"); });
    return ready.Finally(this, [] { Game::Loader().Hide(); });
}

Promise<std::vector<std::string>> AbstractStorePurchases::RestorePayments(std::vector<std::string> productIds)
{
    Note("RestorePayments : Start");
    return RefreshProducts().Then(this, [this, productIds = std::move(productIds)] {
        // Asked first, because crediting a purchase takes its receipt away.
        const std::vector<std::string> paid = GetRestoredPayments(productIds);
        CheckNotProcessed();
        Note("RestorePayments : PaidProducts " + Strings::Join(paid, ", "));
        return paid;
    });
}

void AbstractStorePurchases::Processing()
{
    if (!notProcessed.empty())
        Note("Processing: " + Strings::Join(notProcessed, ", "));
    // Iterates over a copy, since ProcessingOne may lead to RemoveNotProcessed, which would
    // invalidate the loop.
    for (const std::string& productId : std::vector(notProcessed))
        ProcessingOne(productId);
}

void AbstractStorePurchases::AddNotProcessed(const std::string& productId)
{
    Utils::AddOnce(notProcessed, productId);
}

void AbstractStorePurchases::RemoveNotProcessed(const std::string& productId)
{
    std::erase(notProcessed, productId);
}

Promise<> AbstractStorePurchases::ExecSuccessCallback(const std::string& productId, const ItemCounts& drop)
{
    return TellBank(productId, [&](UserBank& bank) { return bank.ExecSuccessCallback(productId, drop); });
}

Promise<> AbstractStorePurchases::ExecErrorCallback(const std::string& productId, const Error& error)
{
    return TellBank(productId, [&](UserBank& bank) { return bank.ExecErrorCallback(productId, error); });
}

std::string AbstractStorePurchases::JoinIds(const std::vector<ProductDefinition>& products)
{
    std::vector<std::string> ids;
    std::ranges::transform(products, std::back_inserter(ids), &ProductDefinition::Id);
    return Strings::Join(ids, ", ");
}

}
