/*
 * Takes a purchase from the store's callbacks to credited goods. New purchases, and receipts the
 * store still holds, are listed as not processed; processing then turns each receipt into a proof,
 * passes it to PurchaseHandler and, on success, grants the drop and confirms the purchase. The
 * transaction id is recorded before the goods are given, and the store is told only after the
 * profile is saved. A purchase met again with its recorded id therefore skips the server and goes
 * straight to confirmation.
 */
#include "mobile/purchases/StorePurchases.h"

#include "core/Game.h"
#include "engine/base/Process.h"
#include "foundation/BuildSettings.h"
#include "foundation/Utils.h"
#include "mobile/purchases/PurchaseHandler.h"
#include "mobile/purchases/StoreProducts.h"
#include "platform/device/Device.h"
#include "player/UserData.h"
#include "player/bank/UserBank.h"
#include "service/ServerLogs.h"
#include "service/provider/MobileServiceProvider.h"

#include <algorithm>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

// The outer envelope of a receipt. The form of its payload depends on the platform: for Android it
// is JSON again, read as GooglePlayReceiptData.
struct PurchaseReceipt
{
    std::string Store;
    std::string TransactionId;
    std::string Payload;

    static void Describe(Fields<PurchaseReceipt>& fields)
    {
        fields.Add("Store", &PurchaseReceipt::Store);
        fields.Add("TransactionID", &PurchaseReceipt::TransactionId);
        fields.Add("Payload", &PurchaseReceipt::Payload);
    }
};

/// The payload of an Android receipt.
struct GooglePlayReceiptData
{
    std::string Data;
    std::string Signature;

    static void Describe(Fields<GooglePlayReceiptData>& fields)
    {
        fields.Add("json", &GooglePlayReceiptData::Data);
        fields.Add("signature", &GooglePlayReceiptData::Signature);
    }
};

/// Throws `JsonError` for a payload that cannot be read.
PurchaseProof ProofFor(const PurchaseReceipt& receipt)
{
    const std::string& platform = Device::Get().Facts.Platform;
    PurchaseProof proof;
    // Tested before the platform, so the editor passes the payload on as it is, with neither
    // signature nor transaction id.
    if (BuildSettings::IsEditor())
        proof.Data = receipt.Payload;
    else if (platform == DeviceFacts::ANDROID)
    {
        const auto payload = FromJsonText<GooglePlayReceiptData>(receipt.Payload);
        // The inner JSON stays text, because Google Play's signature covers its exact characters;
        // reading and rewriting it could break the match.
        proof = {payload.Signature, payload.Data, {}, receipt.TransactionId};
    }
    else if (platform == DeviceFacts::IOS)
        proof = {{}, receipt.Payload, {}, receipt.TransactionId};
    else if (platform == DeviceFacts::WINDOWS_STORE)
    {
        const std::string session = Game::SessionKey() ? std::to_string(*Game::SessionKey()) : "";
        // The hash depends on the order of these four parts. Without a session key the first part
        // is empty.
        const std::string signature =
            Utils::Hash(session + Game::User().Uid() + receipt.TransactionId + BuildSettings::Instance().PurchaseSalt);
        proof = {signature, receipt.Payload, {}, receipt.TransactionId};
    }
    return proof;
}

std::string ProductInfo(const ProductMetadata& metadata)
{
    return JsonText({{"localizedPriceString", metadata.PriceText},
                     {"localizedTitle", metadata.Title},
                     {"localizedDescription", metadata.Description},
                     {"isoCurrencyCode", metadata.IsoCurrencyCode},
                     {"localizedPrice", metadata.Price}});
}

bool CanCredit()
{
    // The order matters: each Has check guards the access after it, so neither the user nor the
    // provider is asked for while absent.
    return Game::HasUser() && Game::User().HasParts() && Game::HasServiceProvider() &&
           Game::ServiceProvider().IsValid();
}

// Maps a product id to the transaction last credited for it. The reference leads into the local
// profile's data, so a write here is part of what gets saved. A later purchase of the same product
// replaces the earlier id.
OrderedMap<std::string, std::string>& CreditedPurchases()
{
    return LocalServiceProvider::Current().Data().CreditedPurchases;
}

}

StorePurchases::StorePurchases() : store(Process::Get<AppStore>())
{
    store.SetListener(this);
}

StorePurchases::~StorePurchases()
{
    // The store may already be gone when the process shuts down, so it is looked up again and the
    // member reference is left alone.
    if (AppStore* living = Process::Find<AppStore>())
        living->SetListener(nullptr);
}

void StorePurchases::Initialise()
{
    std::vector<ProductDefinition> all = BankProducts();
    // Moves consumables to the front and gives back the rest, keeping the order within both
    // groups. With a and c consumable and b not, a, b, c becomes a, c, b and `subscriptions` holds
    // just b.
    const auto subscriptions = std::ranges::stable_partition(
        all, [](const ProductDefinition& product) { return product.Kind == ProductKind::Consumable; });
    Note("Added consumables: " + JoinIds({all.begin(), subscriptions.begin()}));
    Note("Added subscriptions: " + JoinIds({subscriptions.begin(), all.end()}));
    store.Initialize(all);
}

void StorePurchases::OnInitialized()
{
    Note("OnInitialized");
    products.clear();
    SetInitialized();
}

void StorePurchases::OnInitializeFailed(StoreFailure reason, const std::optional<std::string>& message)
{
    const std::string problem = std::string(NameOf(reason)) + (message ? ", message: " + *message : "");
    Note(message ? "IAP initialize failed: " + problem : "OnInitializeFailed");
    SetInitializeFailed(problem);
}

Promise<> StorePurchases::FetchAdditionalProducts(const std::vector<ProductDefinition>& missing)
{
    // Captured by value below, since the callbacks may run after this method has returned.
    const Promise<> fetched;
    store.FetchAdditionalProducts(
        missing, [fetched] { fetched.Resolve(); },
        [fetched](StoreFailure reason) { fetched.Reject(MakeError(std::string(NameOf(reason)))); });
    return fetched;
}

std::shared_ptr<const IStoreProduct> StorePurchases::GetProduct(const std::string& productId) const
{
    // Adds an empty entry for a new id, which the branches below fill in place. An entry left null
    // is no remembered answer: the next call looks the product up again.
    std::shared_ptr<const IStoreProduct>& known = products[productId];
    if (known)
        return known;
    // With the store ready, a product it does not offer gives null and never falls back to the
    // tier price. Otherwise the price is a cent below the tier: tier 5 shows as "$4.99".
    if (IsInited() && !BuildSettings::IsEditor())
    {
        if (const std::optional<StoreProduct> product = store.Find(productId); product && product->AvailableToPurchase)
            known = std::make_shared<MobileProduct>(*product);
    }
    else if (const BankItem* item = UserBank::GetBankItemById(productId))
        known = std::make_shared<StoreFakeProduct>(productId, fmt::format("${:.2f}", item->Tier - 0.01));
    return known;
}

void StorePurchases::InitiatePurchase(const std::string& productId)
{
    store.InitiatePurchase(productId);
}

void StorePurchases::ProcessPurchase(const StoreProduct& product)
{
    Note("ProcessPurchase " + product.Definition.Id);
    // The store may deliver a purchase before initialisation is done, so listing it waits for
    // that. Only the id is captured, because the `product` reference need not outlive this call.
    StartInitialize()
        .Then(this,
              [this, productId = product.Definition.Id] {
                  AddNotProcessed(productId);
                  Processing();
              })
        .Done();
}

void StorePurchases::OnPurchaseFailed(const StoreProduct& product, StoreFailure reason)
{
    const std::string& productId = product.Definition.Id;

    // Buying a product again fails with the transaction of the earlier purchase, which may still wait for its goods.
    const bool owed = product.Receipt || std::ranges::count(NotProcessed(), productId) > 0;
    // With no receipt and no listed id there is nothing left to credit, so the transaction can be
    // closed. An owed one stays open for ProcessingOne.
    if (!product.TransactionId.empty() && !owed)
        store.ConfirmPendingPurchase(productId);

    const std::string name(NameOf(reason));
    ServerLogs::PaymentErrorFromAne(name + "; last orderId = " + productId);
    Note("OnPurchaseFailed " + productId);
    ExecErrorCallback(productId, MakeError(name));
}

std::vector<std::string> StorePurchases::GetRestoredPayments(const std::vector<std::string>& productIds) const
{
    // Follows the order of the store's products, not that of `productIds`; ids without a receipt
    // are left out.
    std::vector<std::string> paid;
    for (const StoreProduct& product : store.Products())
        if (product.Receipt && std::ranges::count(productIds, product.Definition.Id) > 0)
            paid.push_back(product.Definition.Id);
    return paid;
}

void StorePurchases::CheckNotProcessed()
{
    Note("CheckNotProcessed");
    const auto collect = [this] {
        std::vector<ProductDefinition> paid;
        for (const StoreProduct& product : store.Products())
            if (product.Receipt)
                paid.push_back(product.Definition);
        if (paid.empty())
            return;
        Note("allHasReceipt " + JoinIds(paid));
        // Every id is listed before processing starts, so one call can see them all.
        for (const ProductDefinition& product : paid)
            AddNotProcessed(product.Id);
        Processing();
    };
    StartInitialize().Then(this, collect).Done();
}

void StorePurchases::Processing()
{
    // A call turned away here is not remembered. The ids stay listed, and a later call has to take
    // them up.
    if (inProcessingCount <= 0 && CanCredit())
        AbstractStorePurchases::Processing();
}

void StorePurchases::ProcessingOne(const std::string& productId)
{
    const std::optional<StoreProduct> product = store.Find(productId);
    if (!product)
        return Log::Error("Product with id=" + productId + " not found");
    if (!product->Receipt)
        return Log::Info("GetPurchaseReceipt: PurchaseReceipt for " + productId + " is null");
    // Credited earlier but not yet confirmed, for instance because the profile could not be saved.
    // If T1 is recorded, a receipt for T1 is only confirmed, while T2 goes to the server. The
    // empty check keeps a product without a transaction id from passing for a credited one.
    if (!product->TransactionId.empty() && CreditedPurchases().ValueOr(productId) == product->TransactionId)
        return Confirm(productId);
    const std::optional<PurchaseProof> proof = ReadProof(*product);
    if (!proof)
        return;

    // Raised only after the early returns, which would never lower it again. Finally lowers it
    // after success and failure alike, and as Grant returns its promise, the count also covers
    // handing out the goods and confirming.
    ++inProcessingCount;
    PurchaseHandler::PurchaseSuccessful(productId, *proof)
        .Handle(
            this, [this, product](const ItemCounts& drop) { return Grant(*product, drop); },
            [this, productId](const Error& error) {
                Note("Server error " + productId);
                return ExecErrorCallback(productId, error);
            })
        .Finally(this, [this] { --inProcessingCount; });
}

std::optional<PurchaseProof> StorePurchases::ReadProof(const StoreProduct& product) const
{
    try
    {
        // Needs a receipt to be present, which ProcessingOne has checked. A broken envelope and a
        // broken Android payload both end in the catch below.
        PurchaseProof proof = ProofFor(FromJsonText<PurchaseReceipt>(*product.Receipt));
        proof.ProductInfo = ProductInfo(product.Metadata);
        return proof;
    }
    catch (const JsonError&)
    {
        // The reader's message would quote the receipt.
        Log::Error(Tag() + "receiptData is null for " + product.Definition.Id + " " + product.TransactionId);
        return std::nullopt;
    }
}

Promise<> StorePurchases::Grant(const StoreProduct& product, const ItemCounts& drop)
{
    const std::string productId = product.Definition.Id;
    Note("Server purchase success; productId = " + productId);
    // Recorded before the callback hands out the drop, so a save that holds the goods also holds
    // the id that stops a second credit.
    CreditedPurchases()[productId] = product.TransactionId;
    return ExecSuccessCallback(productId, drop)
        .Then(this, [this, productId] { Confirm(productId); })
        .Catch(this, [this, productId](const Error& error) {
            Log::Error(fmt::format("{}PurchaseSuccessful error {} {}", Tag(), productId, ErrorText(error)));
        });
}

void StorePurchases::Confirm(const std::string& productId)
{
    Game::MobileServiceProvider().SaveNow();
    // Confirming before the save has succeeded could lose the goods if the game died. Returning
    // here leaves the purchase pending and listed; the next pass finds its transaction id recorded
    // and comes straight back to this method.
    if (!LocalServiceProvider::Current().IsSaved())
        return Log::Warning(Tag() + productId + " stays pending until the profile can be saved");
    store.ConfirmPendingPurchase(productId);
    RemoveNotProcessed(productId);
    Note("NotProcessed after success " + productId + " " + Strings::Join(NotProcessed(), ","));
}

}
