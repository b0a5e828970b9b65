#pragma once

#include "engine/async/Promise.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

class OfferIconBase;

/// The places of the HUD's offer panels.
enum class OffersPanelType
{
    NotShow,
    Left,
    Right,
    TopRight,
    TopCenter
};

inline std::vector<std::string_view> EnumNames(OffersPanelType)
{
    return {"NotShow", "Left", "Right", "TopRight", "TopCenter"};
}

/// Anything that can have an icon in the HUD's offer panels. Icons hold a `Ref` to it.
class IOfferData : public Lifetime
{
public:
    virtual ~IOfferData() = default;

    /// In seconds.
    virtual std::int64_t TimeLeft() const = 0;
    virtual std::string TimeLeftString() const = 0;

    /// The panel whose icon may open the offer on arrival, and all that show one.
    virtual OffersPanelType MainPanelType() const = 0;
    virtual std::vector<OffersPanelType> PanelTypes() const = 0;

    virtual bool IsAvailable() const = 0;
    virtual bool NeedShowIcon() const = 0;

    /// Makes a new icon that is bound to this offer; empty when it cannot.
    virtual Promise<Ref<OfferIconBase>> GetIcon() = 0;

    /// When one of its icons joins or leaves a panel.
    virtual void OnAdd() = 0;
    virtual void OnRemove() = 0;

    /// Smaller comes first.
    virtual int SortIndex() const = 0;

    /// Its icon goes into the panel's group rather than its row.
    virtual bool HideFromPanel() const = 0;

    /// It is a page of the group screen.
    virtual bool IsGroup() const = 0;
};

}
