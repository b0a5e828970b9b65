#pragma once

#include "engine/async/Promise.h"

#include <string>
#include <vector>

namespace tillwave
{

struct ItemCount;

/// What the server gets to verify a purchase; what a store does not give is empty.
struct PurchaseProof
{
    std::string Signature;
    std::string Data;
    std::string ProductInfo;
    std::string TransactionId;
};

/// The server's side of a paid purchase, for any store. The promises resolve with the goods that the payment command
/// dropped, and reject with its error.
namespace PurchaseHandler
{

/// Remembers, across restarts, from which bank position the product is being bought.
void SaveOriginalBankId(const std::string& productId, int bankId);

/// 0 when there is no such memory.
int GetOriginalBankIdByProductIdReverse(const std::string& productId);

Promise<std::vector<ItemCount>> PurchaseSuccessful(const std::string& productId, const PurchaseProof& proof);
Promise<std::vector<ItemCount>> HuaweiPurchaseSuccessful(const std::string& productId, const std::string& orderId,
                                                         const std::string& purchaseToken);

/// Only the payment command and the report of its outcome; `tag` leads the log line of a failure.
Promise<std::vector<ItemCount>> SendPayment(const std::string& tag, const std::string& productId, int bankId,
                                            const PurchaseProof& proof);

}

}
