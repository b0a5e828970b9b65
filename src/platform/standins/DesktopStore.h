#pragma once

#include "engine/base/Fields.h"
#include "platform/standins/StandIn.h"
#include "platform/store/AppStore.h"

#include <map>
#include <set>

namespace tillwave
{

class StandInPanel;

/// A store that charges nothing. It sells any product it is asked about, at the prices of content/StandIns/Catalogue,
/// and keeps the purchases that are paid and not confirmed in a file.
class DesktopStore : public AppStore, public StandIn
{
public:
    Outcome Connecting = Outcome::Normal;
    Outcome Fetching = Outcome::Normal;

    /// `Normal` asks the player.
    Outcome Purchasing = Outcome::Normal;

    /// Products that it does not offer for now.
    std::set<std::string> Withheld;

    explicit DesktopStore(const std::filesystem::path& folder);

    void SetListener(StoreListener* value) override { listener = value; }
    void Initialize(const std::vector<ProductDefinition>& products) override;
    void FetchAdditionalProducts(const std::vector<ProductDefinition>& products, std::function<void()> done,
                                 std::function<void(StoreFailure)> failed) override;

    std::vector<StoreProduct> Products() const override;
    std::optional<StoreProduct> Find(const std::string& productId) const override;

    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& productId) override;

    /// Records a payment without telling the game, as one made while it was not running. `payload` replaces the
    /// receipt's own.
    void Pay(const std::string& productId, const std::optional<std::string>& payload = {});
    /// Records a payment with this receipt, whatever it holds, and tells the game at once, as a faulty store might.
    void PayWith(const std::string& productId, const std::string& receipt);
    bool IsPending(const std::string& productId) const { return ledger.Pending.contains(productId); }

private:
    struct Listing
    {
        std::string Title;
        std::string Description;
        double Price = 0.99;

        static void Describe(Fields<Listing>& fields);
    };

    struct Purchase
    {
        std::string TransactionId;
        std::string Receipt;

        static void Describe(Fields<Purchase>& fields);
    };

    struct Ledger
    {
        int Payments = 0;
        std::map<std::string, Purchase> Pending;

        static void Describe(Fields<Ledger>& fields);
    };

    void Offer(const std::vector<ProductDefinition>& products);
    StoreProduct View(const ProductDefinition& definition) const;
    void AskPlayer(const StoreProduct& product);
    void ReportPaid(const std::string& productId);
    void ReportFailure(const std::string& productId, StoreFailure reason);

    std::filesystem::path file;
    std::map<std::string, Listing> catalogue;
    std::vector<ProductDefinition> offered;
    Ledger ledger;
    StoreListener* listener = nullptr;
    Ref<StandInPanel> sheet;
};

}
