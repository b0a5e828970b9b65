/*
 * Sends purchases to the social network and credits the paid transactions that the server hands
 * over later. These wait in pending by id until the game is loaded and OnGameStart has run.
 * CheckPaymentTransactions then works through them one at a time, sending each through
 * PurchaseHandler::SendPayment and handing the goods to the bank. A transaction leaves pending
 * after its credit resolves; a failure ends the run with the rest still queued for the next check.
 */
#include "mobile/purchases/SocialPurchase.h"

#include "core/Game.h"
#include "mobile/purchases/PurchaseHandler.h"
#include "player/UserData.h"
#include "player/bank/UserBank.h"
#include "service/ServerLogs.h"
#include "social/AbstractSocialAdapter.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

constexpr const char* TAG = "[SocialPurchase]";

}

void SocialPurchase::MakePurchase(const UserBankItem& bankItem, const std::optional<std::string>& referer,
                                  const RawJson& parameters)
{
    Log::Info(fmt::format("buySocial from {} SnMoney, id={}", bankItem.SnMoney(), bankItem.Id));
    const Json source{{"ref", *ToJson(referer)}, {"loc", Game::User().Group()}, {"bk_ref", parameters.Text()}};
    const SocialActions::Payment payment{bankItem.Name(),    bankItem.Description(), bankItem.Position(),
                                         bankItem.SnMoney(), RawJson(source),        {}};
    const bool subscribes = bankItem.Period() > 0;

    UserBank& bank = Game::User().Bank();
    // Success only logs, as the goods come through OnServerPaymentTransaction; a failure is told
    // to the bank at once.
    Game::Social()
        .Request(subscribes ? SocialAction(SocialActions::Subscription{payment}) : SocialAction(payment))
        .Handle(
            bank, [subscribes] { Log::Debug(subscribes ? "get subscription data" : "get bank data"); },
            [&bank, productId = bankItem.ProductId()](const Error& error) {
                Log::Warning(ErrorText(error));
                Log::Warning("cancel payment");
                bank.ExecErrorCallback(productId, error);
            });
}

Promise<> SocialPurchase::OnGameStart()
{
    canCheckTransactions = true;
    return CheckPaymentTransactions();
}

void SocialPurchase::OnServerPaymentTransaction(const OrderedMap<std::string, RawJson>& transactions)
{
    // An id already credited is skipped, and a repeated one that still waits takes the newer data.
    for (const auto& [id, data] : transactions)
        if (!credited.contains(id))
            pending[id] = data;
    CheckPaymentTransactions();
}

Promise<> SocialPurchase::CheckPaymentTransactions()
{
    // The exchange stands last, so the flag is raised only when the other conditions hold; raised
    // without a run, nothing would lower it again.
    if (!Game::IsLoaded().Value() || !canCheckTransactions || std::exchange(crediting, true))
        return Promise<>::Resolved();
    return Promise<>::Resolved().Then(this, [this] { return CreditNext(); }).Catch([] {}).Finally(this, [this] {
        crediting = false;
    });
}

Promise<> SocialPurchase::CreditNext()
{
    if (pending.empty())
        return Promise<>::Resolved();
    Log::Debug(fmt::format("{} CheckPaymentTransactions count = {}", TAG, pending.size()));
    // Copied, because pending may gain or replace entries while the request is under way.
    const auto [id, data] = *pending.begin();
    return Credit(id, data).Then(this, [this, done = id] {
        pending.erase(done);
        return CreditNext();
    });
}

Promise<> SocialPurchase::Credit(const std::string& transactionId, const RawJson& data)
{
    const AbstractSocialAdapter* adapter = Game::Social().Adapter();
    const std::optional<TransactionQueueData> paid = adapter ? adapter->ParseTransactionQueue(data) : std::nullopt;
    UserBank& bank = Game::User().Bank();
    const UserBank::Position position = paid ? bank.GetById(paid->PositionId) : nullptr;
    if (!position)
    {
        // The server still has it, and it must not hold up the others.
        Log::Warning(fmt::format("{} The transaction {} names no position of the bank", TAG, transactionId));
        // Resolving lets CreditNext drop it and go on. As it is not in credited, it is queued
        // again if the server repeats it.
        return Promise<>::Resolved();
    }

    const std::string productId = position->ProductId();
    ServerLogs::PaymentBefore(productId, position->Id);
    return PurchaseHandler::SendPayment(TAG, productId, position->Id, {paid->Signature, data.Text(), {}, transactionId})
        .Then(this, [this, buyer = Ref(bank), productId, transactionId](const ItemCounts& drop) {
            // Noted before the bank is told, so the same id handed over meanwhile is not queued
            // anew.
            credited.insert(transactionId);
            return buyer->ExecSuccessCallback(productId, drop);
        });
}

}
