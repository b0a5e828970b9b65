#pragma once

#include <string>

namespace tillwave
{

/// A store's view of one product.
class IStoreProduct
{
public:
    virtual ~IStoreProduct() = default;

    /// As it is shown on buy buttons.
    virtual std::string Price() const = 0;
    virtual bool HasTrial() const = 0;

    /// The ISO code.
    virtual std::string Currency() const = 0;
    virtual std::string Description() const = 0;
    virtual std::string Title() const = 0;
};

}
