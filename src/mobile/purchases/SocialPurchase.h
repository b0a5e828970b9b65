#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Json.h"
#include "engine/base/OrderedMap.h"

#include <optional>
#include <set>
#include <string>

namespace tillwave
{

class UserBankItem;

/// Purchases inside a social network's page: the page takes the payment, and the server later hands over the paid
/// transaction, which is credited like a store purchase. A web build provides one through `Process`.
class SocialPurchase : public Lifetime
{
public:
    /// `referer` and `parameters` say where in the game the purchase was started.
    void MakePurchase(const UserBankItem& bankItem, const std::optional<std::string>& referer,
                      const RawJson& parameters);

    /// Nothing is credited before this.
    Promise<> OnGameStart();

    /// Takes paid transactions by their ids.
    void OnServerPaymentTransaction(const OrderedMap<std::string, RawJson>& transactions);

    /// Credits them one after the other; resolves when all are done or one has failed.
    Promise<> CheckPaymentTransactions();

private:
    Promise<> CreditNext();
    Promise<> Credit(const std::string& transactionId, const RawJson& data);

    OrderedMap<std::string, RawJson> pending;
    std::set<std::string> credited;
    bool crediting = false;
    bool canCheckTransactions = false;
};

}
