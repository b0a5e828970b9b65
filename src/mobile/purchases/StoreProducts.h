/*
 * Wraps what different stores say of a product behind IStoreProduct, so that callers can read
 * price, texts and trial in the same way. Each class holds its own copy of the data it is given
 * and so does not depend on the source's lifetime; changed data needs a new object.
 */
#pragma once

#include "mobile/purchases/IStoreProduct.h"
#include "platform/store/AppStore.h"

/// The products of the different stores.
namespace tillwave
{

class MobileProduct : public IStoreProduct
{
public:
    explicit MobileProduct(const StoreProduct& product) : kind(product.Definition.Kind), metadata(product.Metadata) {}

    std::string Price() const override;
    bool HasTrial() const override;
    std::string Currency() const override { return metadata.IsoCurrencyCode; }
    std::string Description() const override { return metadata.Description; }
    std::string Title() const override { return metadata.Title; }

private:
    ProductKind kind;
    ProductMetadata metadata;
};

class HuaweiProduct : public IStoreProduct
{
public:
    /// What that store's SDK says of a product.
    struct Info
    {
        std::string Price;
        // Stands when whoever fills Info names no currency.
        std::string Currency = "USD";
        std::string Description;
        std::string SubGroupTitle;
        bool IsSubscription = false;
        std::string SubscriptionPeriod;
    };

    explicit HuaweiProduct(Info info) : info(std::move(info)) {}

    std::string Price() const override { return info.Price; }
    // A subscription with any period text counts, whereas MobileProduct looks at the platform and
    // the free trial period.
    bool HasTrial() const override { return info.IsSubscription && !info.SubscriptionPeriod.empty(); }
    std::string Currency() const override { return info.Currency; }
    std::string Description() const override { return info.Description; }
    std::string Title() const override { return info.SubGroupTitle; }

private:
    Info info;
};

/// Shows a price until the store has been reached.
class StoreFakeProduct : public IStoreProduct
{
public:
    StoreFakeProduct(std::string productId, std::string price)
        : productId(std::move(productId)), price(std::move(price))
    {
    }

    // Not part of IStoreProduct, so callers need the concrete type to read it.
    const std::string& ProductId() const { return productId; }
    std::string Price() const override { return price; }
    bool HasTrial() const override { return false; }
    // The currency is fixed and not derived from the price text.
    std::string Currency() const override { return "USD"; }
    std::string Description() const override { return {}; }
    std::string Title() const override { return {}; }

private:
    std::string productId;
    std::string price;
};

}
