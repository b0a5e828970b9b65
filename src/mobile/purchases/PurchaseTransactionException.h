/*
 * Builds the error text from the product id and one of two reasons, for example "Purchase gems
 * drop with error: internalError"; the reason is kept only in that text.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace tillwave
{

/// A purchase that the game could not carry through.
class PurchaseTransactionException : public std::runtime_error
{
public:
    enum class Reason
    {
        MetaPaymentIsEmpty,
        InternalError
    };

    PurchaseTransactionException(const std::string& productId, Reason reason)
        : runtime_error("Purchase " + productId + " drop with error: " +
                        (reason == Reason::MetaPaymentIsEmpty ? "metaPaymentIsEmpty" : "internalError"))
    {
    }
};

}
