#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "player/Pack.h"
#include "service/serverobjects/ItemCount.h"

#include <memory>
#include <string>

namespace tillwave
{

class INoAdsHolder;
class UserBankItem;

/// What a real-money purchase is for, and what happens when it is confirmed. The record is stored in the profile
/// before the store is asked, so it must work when read back after a restart.
class MetaPayment
{
public:
    virtual ~MetaPayment() = default;

    std::string ProductId;
    int BankId = 0;

    /// The current player's position of `BankId`, if any.
    std::shared_ptr<UserBankItem> BankItem() const;

    virtual std::string Type() const = 0;

    /// `drop` is what the payment command has put into the stored profile.
    virtual Promise<> OnConfirm(const ItemCounts& drop) = 0;
    virtual Promise<> OnCancel() { return Promise<>::Resolved(); }

    static void Describe(Fields<MetaPayment>& fields);

protected:
    explicit MetaPayment(const std::shared_ptr<UserBankItem>& position = nullptr);
};

/// A position of game money from the bank window.
class ShopMetaPayment : public MetaPayment
{
public:
    static constexpr const char* TYPE = "shop";

    ShopMetaPayment() = default;
    ShopMetaPayment(const std::shared_ptr<UserBankItem>& position, bool needScreenReward);

    std::string Type() const override { return TYPE; }
    Promise<> OnConfirm(const ItemCounts& drop) override;
    Promise<> OnCancel() override;

    static void Describe(Fields<ShopMetaPayment>& fields);

private:
    bool needScreenReward = false;
};

/// No-ads, the VIP pack or a staff pack. What it grants is read by position from its bank position's items.
class PackMetaPayment : public MetaPayment
{
public:
    /// `complete` runs after the grant: bind it to its window with `Owner::Bind`.
    explicit PackMetaPayment(Pack pack, Ref<INoAdsHolder> holder = nullptr,
                             const std::shared_ptr<UserBankItem>& position = nullptr, Action complete = nullptr);

    std::string Type() const override;
    Promise<> OnConfirm(const ItemCounts& drop) override;

private:
    void GrantNoAds(const ItemCounts& items) const;
    void GrantVip(const ItemCounts& items) const;
    void GrantStaff(const ItemCounts& items) const;

    Pack pack;
    Ref<INoAdsHolder> holder;
    Action complete;
};

/// A stored record of a type that this version does not know; it only credits the drop.
class DefaultMetaPayment : public MetaPayment
{
public:
    explicit DefaultMetaPayment(std::string type) : type(std::move(type)) {}

    std::string Type() const override { return type; }
    Promise<> OnConfirm(const ItemCounts& drop) override;

private:
    std::string type;
};

/// Reads a record as the class that its "type" names.
template <>
struct Codec<std::shared_ptr<MetaPayment>>
{
    static void Read(const Json& json, std::shared_ptr<MetaPayment>& record);
    static void Write(Json& json, const std::shared_ptr<MetaPayment>& record);
};

struct MetaPaymentWrapper
{
    std::shared_ptr<tillwave::MetaPayment> MetaPayment;

    static void Describe(Fields<MetaPaymentWrapper>& fields);
};

}
