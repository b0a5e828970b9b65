#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

enum class ProductKind
{
    Consumable,
    Subscription
};

struct ProductDefinition
{
    std::string Id;
    ProductKind Kind = ProductKind::Consumable;
};

struct ProductMetadata
{
    std::string PriceText;
    std::string Title;
    std::string Description;
    std::string IsoCurrencyCode;
    double Price = 0;
    std::string FreeTrialPeriod;
};

struct StoreProduct
{
    ProductDefinition Definition;
    bool AvailableToPurchase = false;
    ProductMetadata Metadata;
    std::optional<std::string> Receipt; // of the pending purchase
    std::string TransactionId;
};

enum class StoreFailure
{
    PurchasingUnavailable,
    NoProductsAvailable,
    AppNotKnown,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};

constexpr std::string_view NameOf(StoreFailure failure)
{
    switch (failure)
    {
    case StoreFailure::PurchasingUnavailable: return "PurchasingUnavailable";
    case StoreFailure::NoProductsAvailable: return "NoProductsAvailable";
    case StoreFailure::AppNotKnown: return "AppNotKnown";
    case StoreFailure::ExistingPurchasePending: return "ExistingPurchasePending";
    case StoreFailure::ProductUnavailable: return "ProductUnavailable";
    case StoreFailure::SignatureInvalid: return "SignatureInvalid";
    case StoreFailure::UserCancelled: return "UserCancelled";
    case StoreFailure::PaymentDeclined: return "PaymentDeclined";
    case StoreFailure::DuplicateTransaction: return "DuplicateTransaction";
    case StoreFailure::Unknown: break;
    }
    return "Unknown";
}

class StoreListener
{
public:
    virtual ~StoreListener() = default;

    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(StoreFailure reason, const std::optional<std::string>& message) = 0;
    /// A purchase is paid and pending. Those left from an earlier run are reported after the initialisation.
    virtual void ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, StoreFailure reason) = 0;
};

/// The phone's store: products, the purchase flow and receipts. Callbacks arrive later, on the main thread.
/// A paid purchase stays pending, with its receipt and across restarts, until the game confirms it.
class AppStore
{
public:
    virtual ~AppStore() = default;

    /// Null ends the reports.
    virtual void SetListener(StoreListener* listener) = 0;
    virtual void Initialize(const std::vector<ProductDefinition>& products) = 0;
    virtual void FetchAdditionalProducts(const std::vector<ProductDefinition>& products, std::function<void()> done,
                                         std::function<void(StoreFailure)> failed) = 0;

    virtual std::vector<StoreProduct> Products() const = 0;
    virtual std::optional<StoreProduct> Find(const std::string& productId) const = 0;

    virtual void InitiatePurchase(const std::string& productId) = 0;
    /// Consumes the purchase: its receipt is gone when this returns.
    virtual void ConfirmPendingPurchase(const std::string& productId) = 0;
};

}
