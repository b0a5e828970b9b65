#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Fields.h"
#include "player/IOfferData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

class MetaPayment;
class UserBankItem;
struct GroupOfferData;
struct ServerOffer;

/// The base of the timed offers that the server runs. A kind of offer supplies its window, and is listed in
/// `UserOfferType::Enabled`.
class UserOffer : public IOfferData
{
public:
    explicit UserOffer(int id) : Id(id) {}

    const int Id;

    /// What the offer sells, by position id.
    OrderedMap<int, std::shared_ptr<UserBankItem>> BankItems;

    /// Resolves when its first icon joins the HUD.
    const Promise<> PromiseAdd;

    virtual std::string Type() const { return type; }
    virtual void Update(const RawJson& token);
    virtual void OnCreate() {}
    void OnAdd() override { PromiseAdd.Resolve(); }
    void OnRemove() override {}

    /// Unix seconds.
    std::int64_t Stm() const { return stm; }
    std::int64_t TimeEnd() const { return timeEnd; }
    std::int64_t TimeLeft() const override;
    std::string TimeLeftString() const override;
    void ForceOfferEndByTime(bool saveData);

    virtual int LevelNeed() const { return levelNeed; }
    virtual bool HaveLevel() const { return true; }
    bool IsAvailable() const override { return TimeLeft() > 0 && !removed && HaveLevel(); }
    virtual bool NeedRemoveOnEnd() const { return true; }
    bool Removed() const { return removed; }
    void SetRemoved() { removed = true; }

    bool NeedShowIcon() const override { return IsAvailable(); }
    int SortIndex() const override { return 1; }
    OffersPanelType MainPanelType() const override { return OffersPanelType::Right; }
    std::vector<OffersPanelType> PanelTypes() const override { return {MainPanelType()}; }
    virtual const GroupOfferData* Group() const { return nullptr; }
    bool HideFromPanel() const override;
    bool IsGroup() const override;

    Promise<Ref<OfferIconBase>> GetIcon() override;
    virtual std::string IconPrefabName() const { return "Offers/hud_new_offer_icon_common"; }
    virtual std::string GetOfferIconPath() const { return "img/offers/offer_icon_" + std::to_string(Id); }
    std::string ContentPath() const { return "img/offers/content/" + Type() + "/"; }
    virtual std::string GetFilePath(const std::string& fileName) const { return ContentPath() + fileName; }

    virtual std::string Title() const;
    virtual std::string Desc() const { return GetDesc({}); }
    virtual std::string GetDesc(const std::vector<std::string>& parameters) const;

    virtual void ShowMainWindow(const RawJson& logParams) = 0;
    virtual void OnIconClick(const RawJson& logParams) { ShowMainWindow(logParams); }
    virtual bool NeedShowWindowOnAdd() const { return true; }

    /// The server wants to hear, through `OnWindowShow`, that the window was shown.
    virtual bool NeedWindowShow() const { return false; }
    void OnWindowShow();

    virtual bool NeedShowBankItemInBank() const { return false; }
    virtual bool NeedScreenRewardInBank() const { return false; }
    virtual std::shared_ptr<UserBankItem> BankItemToShow() const;

    /// What the server's log calls a purchase from this offer, before the position's id.
    virtual std::string BankRef() const { return {}; }
    std::string GetBankRefForItem(const UserBankItem& position) const;
    virtual void BuyBankItem(const std::shared_ptr<UserBankItem>& position, const std::shared_ptr<MetaPayment>& record);

    /// Replaces the offer's record in the stored profile.
    virtual void SaveData(const ServerOffer& data);

private:
    std::string type;
    std::int64_t stm = 0;
    std::int64_t timeEnd = 0;
    int levelNeed = 0;
    bool removed = false;
};

/// How an offer is shown among others.
struct GroupOfferData
{
    bool HideFromPanel = false;
    bool IsGrouping = false;
    int SortId = 0;

    static void Describe(Fields<GroupOfferData>& fields);
};

struct ServerGroupsOffers
{
    OrderedMap<int, GroupOfferData> Offers;
    OrderedMap<int, GroupOfferData> StoryOffers;
    OrderedMap<std::string, GroupOfferData> Types;
    OrderedMap<std::string, GroupOfferData> Games;

    static void Describe(Fields<ServerGroupsOffers>& fields);
};

/// Finds an offer's group by its id, else by its type; null when it has none.
class UserGroupsOffers
{
public:
    void Update(ServerGroupsOffers record) { groups = std::move(record); }

    const GroupOfferData* GetOfferGroup(int id, const std::string& type) const;
    const GroupOfferData* GetStoryOfferGroup(int id, const std::string& type) const;
    const GroupOfferData* GetGameOfferGroup(const std::string& type) const { return groups.Games.Find(type); }

private:
    ServerGroupsOffers groups;
};

}
