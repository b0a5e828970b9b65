#pragma once

#include "engine/async/Promise.h"
#include "mobile/purchases/IStoreProduct.h"
#include "platform/store/AppStore.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct ItemCount;
class UserBankItem;

/// Real-money purchases, for any store: the connection, the products, and the paid purchases that wait to be credited.
class AbstractStorePurchases : public Lifetime
{
public:
    virtual ~AbstractStorePurchases() = default;

    /// Connects once, trying again every second; the promise never rejects.
    Promise<> StartInitialize();

    /// Refreshes the products and credits what was paid for earlier.
    void OnGameLoad();

    /// Resolves once the store offers every product of the bank.
    Promise<> RefreshProducts();

    /// Opens the store's purchase flow as soon as the store is ready; the outcome goes to the player's bank.
    void MakePurchase(const UserBankItem& bankItem);

    /// Null when the store does not offer it.
    virtual std::shared_ptr<const IStoreProduct> GetProduct(const std::string& productId) const = 0;

    bool IsInited() const { return initPromise.IsResolved(); }
    bool IsInitedAndRefreshed() const { return IsInited() && (!refreshPromise || refreshPromise->IsResolved()); }

    /// Waits under the busy overlay; rejects when that is tapped or the wait is too long.
    Promise<> ShowLoaderAndWaitForInitAndRefresh();

    /// Those of `productIds` for which the store holds a receipt.
    Promise<std::vector<std::string>> RestorePayments(std::vector<std::string> productIds);

    /// The products that are paid for and not yet credited.
    const std::vector<std::string>& NotProcessed() const { return notProcessed; }
    virtual void Processing();

protected:
    virtual std::string Tag() const = 0;

    /// Must end in `SetInitialized` or `SetInitializeFailed`.
    virtual void Initialise() = 0;
    virtual Promise<> FetchAdditionalProducts(const std::vector<ProductDefinition>& products) = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual std::vector<std::string> GetRestoredPayments(const std::vector<std::string>& productIds) const = 0;

    /// Lists every purchase that the store holds as paid, and processes them.
    virtual void CheckNotProcessed() = 0;
    virtual void ProcessingOne(const std::string& productId) = 0;

    void SetInitialized();
    void SetInitializeFailed(const std::string& error);

    void AddNotProcessed(const std::string& productId);
    void RemoveNotProcessed(const std::string& productId);

    /// Each product of the bank, once.
    static std::vector<ProductDefinition> BankProducts();
    static std::string JoinIds(const std::vector<ProductDefinition>& products);
    void Note(const std::string& text) const { Log::Info(Tag() + text); }

    // Hand the outcome to the player's bank; they reject when there is no player.
    static Promise<> ExecSuccessCallback(const std::string& productId, const std::vector<ItemCount>& drop);
    static Promise<> ExecErrorCallback(const std::string& productId, const Error& error);

private:
    void RefreshStep();
    std::vector<ProductDefinition> MissingProducts() const;
    Promise<> WaitForInitAndRefresh();

    std::vector<std::string> notProcessed;
    Promise<> initPromise;
    std::optional<Promise<>> refreshPromise;
    bool initializing = false;
    bool refreshing = false;
};

}
