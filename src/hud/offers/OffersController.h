#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Signal.h"
#include "engine/scene/Component.h"
#include "player/IOfferData.h"

#include <memory>

namespace tillwave
{

class OffersPanel;
class Sprite;
class UserOffer;

/// Keeps the icons in the offer panels below it in step with the player's offers.
class OffersController : public Component
{
public:
    /// Raised for each icon that joins or leaves a panel.
    static Signal<IOfferData&>& OfferAddEvent();
    static Signal<IOfferData&>& OfferRemoveEvent();
    static void TriggerEventOnAdd(IOfferData& data) { OfferAddEvent().Emit(data); }
    static void TriggerEventOnRemove(IOfferData& data) { OfferRemoveEvent().Emit(data); }

    /// Opens the offer.
    static void OnIconClick(const Ref<IOfferData>& data, bool byUser);

    /// `OnIconClick`, while there is a HUD.
    static void SetClickOnOffer(const Ref<IOfferData>& data, bool byUser);

    /// The offer's icon in its main panel on the HUD.
    static Ref<OfferIconBase> GetOfferIcon(const Ref<IOfferData>& data);

    /// The first of the player's offers that is a T.
    template <class T>
    static Ref<T> GetOffer()
    {
        for (const Ref<IOfferData>& offer : PlayerOffers())
            if (const Ref<T> wanted = offer.As<T>())
                return wanted;
        return nullptr;
    }

    /// Whether the store knows every product that the offers sell.
    static bool IsProductInfoLoaded(const std::vector<std::shared_ptr<UserOffer>>& offers);

    void Init();

    /// Asks for the icons that are missing and takes away those no longer wanted.
    void Refresh();

    /// A panel asks once for each offer: an icon that could not be made is not asked for again.
    void AddIconToPanel(IOfferData& data, OffersPanel& panel, bool needAddToPanel, bool needShowWindow);

    void RemoveIcon(Ref<OfferIconBase> icon);
    void RemoveOfferIconByData(const Ref<IOfferData>& data);
    void ClearIcons();

    void ShowAll(bool needVisibleUnlock);
    void HideAll(bool needVisibleLock);

    /// Shows the panels of these types, and hides and locks the others.
    void ShowByTypes(const std::vector<OffersPanelType>& types);

    Ref<OffersPanel> GetPanelByType(OffersPanelType type) const;

    /// The pictures of the icons that are marked `IMultipliedReward`.
    std::vector<Asset<Sprite>> GetAllImages() const;

private:
    static std::vector<Ref<IOfferData>> PlayerOffers();

    void OnDestroyed() override;
    void OnTimer();
    void UpdateIcon(OffersPanel& panel, IOfferData& data);

    /// Ticks each of the panel's icons, and removes those whose offer is gone or passes the test.
    void TickIcons(const OffersPanel& panel, bool (*isOver)(const IOfferData&));
    std::vector<Ref<OffersPanel>> LivePanels() const;

    std::vector<Ref<OffersPanel>> panels;
    Subscription timerListener;
};

}
