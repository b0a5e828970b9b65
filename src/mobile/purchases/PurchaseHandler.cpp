/*
 * Turns a paid purchase into a payment command to the server, and the answer into the dropped
 * goods. SaveOriginalBankId has to run before the store's flow opens; it stores as JSON in the
 * preferences which bank position a product is bought from. The success functions look that up,
 * report to the server logs and send the command. Both kinds of command end in Settle, which
 * applies the response to the game's data and turns an error text into a rejection.
 */
#include "mobile/purchases/PurchaseHandler.h"

#include "core/Game.h"
#include "platform/storage/Preferences.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/bank/UserBank.h"
#include "service/ServerLogs.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave::PurchaseHandler
{

namespace
{

constexpr const char* TAG = "[PurchaseHandler]";
constexpr const char* PAYMENTS_PREF = "pays";

struct PayData
{
    /// The bank position.
    int Id = 0;

    /// The product.
    std::string Pos;
    std::optional<std::string> OrderId;

    static void Describe(Fields<PayData>& fields)
    {
        fields.Add("Id", &PayData::Id, Write::Always);
        fields.Add("Pos", &PayData::Pos, Write::Always);
        fields.Add("OrderId", &PayData::OrderId, Write::Always);
    }
};

// Unreadable text counts as no payments, so a purchase can still go on; the next
// SaveOriginalBankId then overwrites it.
std::vector<PayData> LoadPayments()
{
    const std::string text = Preferences::Get().GetString(PAYMENTS_PREF);
    try
    {
        return text.empty() ? std::vector<PayData>() : FromJsonText<std::vector<PayData>>(text);
    }
    catch (const JsonError& error)
    {
        Log::Warning(fmt::format("{} The stored payments cannot be read: {}", TAG, error.what()));
        return {};
    }
}

// Searches from the back, so the newest record wins if a product has several. The pointer leads
// into the given vector and is valid only until that grows or is destroyed.
PayData* LastOf(std::vector<PayData>& payments, const std::string& productId)
{
    const auto found = std::ranges::find(payments.rbegin(), payments.rend(), productId, &PayData::Pos);
    return found == payments.rend() ? nullptr : &*found;
}

/// A purchase that the store gives back after the game was installed anew, or whose memory was lost, has no record:
/// it is the current bank's position of that product, or no bank position would ever credit it.
int BankIdOfProduct(const std::string& productId, int remembered)
{
    // A remembered 7 is returned as it is. With 0 remembered and the product now at position 12,
    // the result is 12; if the bank lacks the product, it is 0.
    if (remembered != 0 || !Game::HasUser() || !Game::User().HasParts())
        return remembered;
    const UserBank::Position position = Game::User().Bank().GetByProductId(productId);
    return position ? position->Id : 0;
}

// Both reports go out before the payment command, so neither tells anything of its outcome.
void ReportPaid(const std::string& productId, int bankId)
{
    ServerLogs::PaymentBefore(productId, bankId);
    ServerLogs::PaymentGotGoodAnswerFromServer(productId, bankId);
}

// The log handler and the returned promise both hang on answer, so logging does not swallow the
// error: the caller still gets the rejection. An error text thrown below is not logged by that
// handler, as it arises only in the second branch.
Promise<ItemCounts> Settle(const std::string& tag, const std::string& productId, const Promise<ResponsePtr>& answer)
{
    answer.Catch([tag, productId](const Error& error) {
        Log::Write(ErrorAs<NoInternetException>(error) ? LogLevel::Warning : LogLevel::Error,
                   fmt::format("{} Exception {}. {}", tag, productId, ErrorText(error)));
    });
    return answer.Then([productId](const ResponsePtr& response) {
        // Applied before the error check, so data sent along with a refusal still reaches the
        // game.
        Game::ServerDataUpdater().Update(*response);
        if (!response->Error.empty())
        {
            ServerLogs::PaymentGotBadAnswerFromLocal(productId);
            throw std::runtime_error(response->Error);
        }
        ServerLogs::PaymentGotGoodAnswerFromLocal(productId);
        return response->GetDrop();
    });
}

}

void SaveOriginalBankId(const std::string& productId, int bankId)
{
    std::vector<PayData> payments = LoadPayments();
    // Keeps one record per product: buying it from position 4 and later from 9 leaves a single
    // record with 9.
    if (PayData* known = LastOf(payments, productId))
        known->Id = bankId;
    else
        payments.push_back({bankId, productId, {}});
    Log::Info(fmt::format("{} Payment add with id {}", TAG, bankId));

    const std::string text = ToJsonText(payments);
    Preferences::Get().SetString(PAYMENTS_PREF, text);
    Preferences::Get().Save();
    Log::Info("*** PAYMENTS ***");
    Log::Info(fmt::format("{} {}", TAG, text));
}

int GetOriginalBankIdByProductIdReverse(const std::string& productId)
{
    std::vector<PayData> payments = LoadPayments();
    std::vector<std::string> texts;
    for (const PayData& each : payments)
        texts.push_back(fmt::format("[Id = {}, Pos = {}, OrderId = {}]", each.Id, each.Pos, each.OrderId.value_or("")));
    Log::Info(fmt::format("{} trying get BankId for {}. Payments = {}", TAG, productId, Strings::Join(texts, ", ")));

    const PayData* known = LastOf(payments, productId);
    return known ? known->Id : 0;
}

Promise<ItemCounts> PurchaseSuccessful(const std::string& productId, const PurchaseProof& proof)
{
    const int remembered = GetOriginalBankIdByProductIdReverse(productId);
    Log::Info(fmt::format("{} BankId first = {}", TAG, remembered));
    const int bankId = BankIdOfProduct(productId, remembered);
    Log::Info(fmt::format("{} BankId second = {}", TAG, bankId));
    ReportPaid(productId, bankId);
    return SendPayment(TAG, productId, bankId, proof);
}

Promise<ItemCounts> HuaweiPurchaseSuccessful(const std::string& productId, const std::string& orderId,
                                             const std::string& purchaseToken)
{
    const int bankId = BankIdOfProduct(productId, GetOriginalBankIdByProductIdReverse(productId));
    ReportPaid(productId, bankId);
    const PaymentHuaweiOperation payment{bankId, orderId, purchaseToken, productId};
    return Settle(TAG, productId, Game::ServiceProvider().RequestPromise(payment, true));
}

// Neither looks up the position nor calls ReportPaid, so a direct caller such as SocialPurchase
// must know the position and do its own reporting first.
Promise<ItemCounts> SendPayment(const std::string& tag, const std::string& productId, int bankId,
                                const PurchaseProof& proof)
{
    const PaymentOperation payment{bankId, proof.Signature, proof.Data, proof.ProductInfo, proof.TransactionId};
    return Settle(tag, productId, Game::ServiceProvider().RequestPromise(payment, true));
}

}
