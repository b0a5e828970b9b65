#pragma once

#include "engine/base/Json.h"
#include "hud/offers/OfferIcon.h"
#include "player/IOfferData.h"

namespace tillwave
{

/// An offer that exists on this device only, and ends at a set time.
class IconData : public IOfferData
{
public:
    /// Both in Unix seconds.
    std::int64_t EndTime = 0;
    std::int64_t LoseTryAgainTime = 0;

    virtual std::string Type() const = 0;
    virtual std::string IconPrefabName() const { return "Events/EventBaseIcon"; }
    virtual void OnIconClick(const RawJson& addLogParams) = 0;

    std::int64_t TimeLeft() const override;
    std::string TimeLeftString() const override;
    virtual std::int64_t LoseTryAgainTimeLeft() const;
    virtual std::string LoseTryAgainTimeLeftString() const;

    OffersPanelType MainPanelType() const override { return OffersPanelType::Left; }
    std::vector<OffersPanelType> PanelTypes() const override { return {MainPanelType()}; }
    bool IsAvailable() const override { return TimeLeft() > 0; }
    bool NeedShowIcon() const override { return IsAvailable(); }
    int SortIndex() const override { return 1; }
    bool HideFromPanel() const final { return false; }
    bool IsGroup() const final { return false; }

    Promise<Ref<OfferIconBase>> GetIcon() override;

    /// For a template whose icon is known to be a T.
    template <class T>
    Promise<Ref<T>> GetIcon()
    {
        return GetIcon().Then([](const Ref<OfferIconBase>& icon) { return icon.As<T>(); });
    }

    void OnAdd() override {}
    void OnRemove() override {}
};

}
