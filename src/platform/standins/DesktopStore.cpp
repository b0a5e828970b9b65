/*
 * Plays an app store whose unconfirmed purchases outlive the game in a ledger file.
 * `InitiatePurchase` opens a sheet, a confirmed sheet leads to `Pay`, which writes the ledger, and
 * `ReportPaid` then hands the product to the listener. The purchase stays pending until
 * `ConfirmPendingPurchase` removes it, and `Initialize` reports what is still pending from earlier
 * runs. Changes to the ledger are made on a copy that replaces the one in memory after the file is
 * written.
 */
#include "platform/standins/DesktopStore.h"

#include "engine/assets/Content.h"
#include "engine/base/Encoding.h"
#include "engine/base/Files.h"
#include "engine/base/Time.h"
#include "platform/standins/StandInPanel.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

void DesktopStore::Listing::Describe(Fields<Listing>& fields)
{
    fields.Add("title", &Listing::Title);
    fields.Add("description", &Listing::Description);
    fields.Add("price", &Listing::Price);
}

void DesktopStore::Purchase::Describe(Fields<Purchase>& fields)
{
    fields.Add("transaction", &Purchase::TransactionId);
    fields.Add("receipt", &Purchase::Receipt);
}

// These names are the keys of store.json, so renaming one cuts the link to ledgers already saved.
void DesktopStore::Ledger::Describe(Fields<Ledger>& fields)
{
    fields.Add("payments", &Ledger::Payments);
    fields.Add("pending", &Ledger::Pending);
}

// The catalogue is read outside the `try`, so a failure there leaves the constructor, while a
// ledger with bad JSON merely starts empty.
DesktopStore::DesktopStore(const std::filesystem::path& folder)
    : file(folder / "store.json"), catalogue(Content::ReadRecord<decltype(catalogue)>("StandIns/Catalogue.json"))
{
    try
    {
        if (const std::optional<std::string> text = Files::ReadKept(file))
            ledger = FromJsonText<Ledger>(*text);
    }
    catch (const JsonError& error)
    {
        Log::Warning(fmt::format("The test store starts afresh: {}", error.what()));
    }
}

void DesktopStore::Initialize(const std::vector<ProductDefinition>& products)
{
    Answer(Connecting, [this, products](bool connected) {
        // Looked up when the answer comes, as the listener may have been set or removed during the
        // delay.
        if (!listener)
            return;
        if (!connected)
            return listener->OnInitializeFailed(StoreFailure::PurchasingUnavailable, "The test store is closed");
        // Products go in before `OnInitialized` so that the listener can look them up there, and
        // before `ReportPaid`, which drops a product that is not offered.
        Offer(products);
        listener->OnInitialized();
        for (const auto& [productId, purchase] : ledger.Pending)
            ReportPaid(productId);
    });
}

void DesktopStore::FetchAdditionalProducts(const std::vector<ProductDefinition>& products, std::function<void()> done,
                                           std::function<void(StoreFailure)> failed)
{
    Answer(Fetching, [=, this](bool fetched) {
        if (!fetched)
            return failed(StoreFailure::PurchasingUnavailable);
        Offer(products);
        done();
    });
}

void DesktopStore::Offer(const std::vector<ProductDefinition>& products)
{
    // The first definition of an id wins; a repeated one is ignored, also within the same list.
    for (const ProductDefinition& product : products)
        if (!Find(product.Id))
            offered.push_back(product);
}

std::vector<StoreProduct> DesktopStore::Products() const
{
    std::vector<StoreProduct> products;
    for (const ProductDefinition& definition : offered)
        products.push_back(View(definition));
    return products;
}

std::optional<StoreProduct> DesktopStore::Find(const std::string& productId) const
{
    const auto found = std::ranges::find(offered, productId, &ProductDefinition::Id);
    return found == offered.end() ? std::nullopt : std::optional(View(*found));
}

StoreProduct DesktopStore::View(const ProductDefinition& definition) const
{
    const auto listed = catalogue.find(definition.Id);
    // A product without a catalogue entry is still sold: "coins" would be titled "coins", have no
    // description and cost the default 0.99, shown as "$0.99".
    const Listing listing = listed == catalogue.end() ? Listing{definition.Id, {}} : listed->second;

    StoreProduct product;
    product.Definition = definition;
    product.AvailableToPurchase = !Withheld.contains(definition.Id);
    product.Metadata = {
        fmt::format("${:.2f}", listing.Price), listing.Title, listing.Description, "USD", listing.Price, {}};
    // A receipt is present exactly while the purchase is pending. `InitiatePurchase` and
    // `ReportPaid` both rely on that.
    if (const auto paid = ledger.Pending.find(definition.Id); paid != ledger.Pending.end())
    {
        product.Receipt = paid->second.Receipt;
        product.TransactionId = paid->second.TransactionId;
    }
    return product;
}

void DesktopStore::InitiatePurchase(const std::string& productId)
{
    const std::optional<StoreProduct> product = Find(productId);
    if (!product || !product->AvailableToPurchase)
        return ReportFailure(productId, StoreFailure::ProductUnavailable);
    // One sheet at a time, whichever product it is for.
    if (sheet)
        return ReportFailure(productId, StoreFailure::ExistingPurchasePending);
    // Paid and not yet confirmed. Once confirmed, the same product can be bought again.
    if (product->Receipt)
        return ReportFailure(productId, StoreFailure::DuplicateTransaction);

    switch (Purchasing)
    {
    case Outcome::Normal: return AskPlayer(*product);
    case Outcome::Fail: return ReportFailure(productId, StoreFailure::PaymentDeclined);
    case Outcome::Cancel: return ReportFailure(productId, StoreFailure::UserCancelled);
    // Leaves the game without any answer, and nothing is recorded.
    case Outcome::Silent: return;
    }
}

void DesktopStore::AskPlayer(const StoreProduct& product)
{
    const std::string id = product.Definition.Id;
    // The choices below run after `product` is gone, which is why they hold the id by value.
    sheet = StandInPanel::Open("Purchase");
    sheet->SetText("Title", product.Metadata.Title);
    sheet->SetText("Description", product.Metadata.Description);
    sheet->SetText("Price", product.Metadata.PriceText);
    sheet->OnChoice("Close", Owner(this).Bind([this, id] { ReportFailure(id, StoreFailure::UserCancelled); }));
    sheet->OnChoice("Confirm", Owner(this).Bind([this, id] {
        try
        {
            // `Pay` changes the ledger in memory last, so when the write fails nothing is pending
            // and the game hears of a declined payment.
            Pay(id);
            ReportPaid(id);
        }
        catch (const std::system_error&)
        {
            ReportFailure(id, StoreFailure::PaymentDeclined);
        }
    }));
}

void DesktopStore::Pay(const std::string& productId, const std::optional<std::string>& payload)
{
    Ledger next = ledger;
    // The counter is saved with the ledger and does not go down on confirmation, so two payments
    // in the same second still differ: TEST.1000.5, then TEST.1000.6.
    const std::string transactionId = fmt::format("TEST.{}.{}", Time::UnixSeconds(), ++next.Payments);
    const std::string data =
        JsonText({{"orderId", transactionId}, {"productId", productId}, {"purchaseTime", Time::UnixMilliseconds()}});
    // The payload is JSON text held as a string inside the receipt, and its `json` member is again
    // such a string. The signature is the hash of exactly that text, so `data` has to go into both
    // unchanged.
    const Json receipt{{"Store", "TestStore"},
                       {"TransactionID", transactionId},
                       {"Payload", payload.value_or(JsonText({{"json", data}, {"signature", Sha256Hex(data)}}))}};
    // Pending purchases are keyed by product, so paying twice before confirming keeps the second
    // transaction alone.
    next.Pending[productId] = {transactionId, JsonText(receipt)};
    Files::Replace(file, ToJsonText(next), Files::Access::OwnerOnly);
    ledger = std::move(next);
}

void DesktopStore::PayWith(const std::string& productId, const std::string& receipt)
{
    // Works as in `Pay`, but `receipt` is stored as given, without the usual wrapping.
    Ledger next = ledger;
    next.Pending[productId] = {fmt::format("TEST.{}.{}", Time::UnixSeconds(), ++next.Payments), receipt};
    Files::Replace(file, ToJsonText(next), Files::Access::OwnerOnly);
    ledger = std::move(next);
    ReportPaid(productId);
}

void DesktopStore::ConfirmPendingPurchase(const std::string& productId)
{
    Ledger next = ledger;
    // Confirming something that is not pending does nothing and spares the write.
    if (!next.Pending.erase(productId))
        return;
    // If this throws, the purchase is still pending in memory and will be reported at the next
    // `Initialize`.
    Files::Replace(file, ToJsonText(next), Files::Access::OwnerOnly);
    ledger = std::move(next);
}

void DesktopStore::ReportPaid(const std::string& productId)
{
    Later([this, productId] {
        // Looks the product up after the delay, so a purchase confirmed in the meantime is not
        // reported.
        const std::optional<StoreProduct> product = Find(productId);
        if (listener && product && product->Receipt)
            listener->ProcessPurchase(*product);
    });
}

void DesktopStore::ReportFailure(const std::string& productId, StoreFailure reason)
{
    // Uses `View` instead of `Find`, so that an id that was never offered still yields a product
    // to report. The view is taken now, not when the answer is due.
    Later([this, reason, product = View({productId})] {
        if (listener)
            listener->OnPurchaseFailed(product, reason);
    });
}

}
