#pragma once

#include "mobile/purchases/AbstractStorePurchases.h"

#include <map>

namespace tillwave
{

struct PurchaseProof;

/// Purchases through the phone's store. A purchase is confirmed to the store only when its goods are on disk, together
/// with its transaction id; so a game that dies at any moment neither loses it nor credits it twice.
class StorePurchases : public AbstractStorePurchases, private StoreListener
{
public:
    StorePurchases();
    ~StorePurchases() override;

    /// Until the store has been reached, a product with the price of its tier.
    std::shared_ptr<const IStoreProduct> GetProduct(const std::string& productId) const override;

    /// Does nothing while a purchase is being credited, or while there is no player to credit.
    void Processing() override;

private:
    std::string Tag() const override { return "[StorePurchases]: "; }
    void Initialise() override;
    Promise<> FetchAdditionalProducts(const std::vector<ProductDefinition>& products) override;
    void InitiatePurchase(const std::string& productId) override;
    std::vector<std::string> GetRestoredPayments(const std::vector<std::string>& productIds) const override;
    void CheckNotProcessed() override;
    void ProcessingOne(const std::string& productId) override;

    void OnInitialized() override;
    void OnInitializeFailed(StoreFailure reason, const std::optional<std::string>& message) override;
    void ProcessPurchase(const StoreProduct& product) override;
    void OnPurchaseFailed(const StoreProduct& product, StoreFailure reason) override;

    std::optional<PurchaseProof> ReadProof(const StoreProduct& product) const;
    Promise<> Grant(const StoreProduct& product, const std::vector<ItemCount>& drop);
    void Confirm(const std::string& productId);

    AppStore& store;
    int inProcessingCount = 0;
    mutable std::map<std::string, std::shared_ptr<const IStoreProduct>> products;
};

}
