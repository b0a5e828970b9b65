/*
 * Matches the icons in the HUD's offer panels to the player's offers. Init collects the panels,
 * fills them and subscribes to the game timer; each tick first removes the icons that have run
 * out, then Refresh asks for missing ones and removes those that should not show. Icons load
 * asynchronously: AddIconToPanel marks the offer in the panel, waits for the icon and hands it
 * over. Removal goes through OffersPanel::OnOfferFinish, which also clears that mark, so the offer
 * can be asked for again.
 */
#include "hud/offers/OffersController.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "hud/HUDController.h"
#include "hud/offers/IconData.h"
#include "hud/offers/OfferIcon.h"
#include "hud/offers/OffersPanel.h"
#include "player/UserData.h"
#include "player/bank/UserBankItem.h"
#include "player/offers/UserOffer.h"
#include "player/offers/UserOffers.h"
#include "service/ServerLogs.h"

#include <algorithm>
#include <ranges>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<OffersController> registered;

// The signals belong to the process and not to a controller, so the static accessors work without
// one.
struct OfferEvents
{
    Signal<IOfferData&> Added;
    Signal<IOfferData&> Removed;
};

bool IsListed(OffersPanelType type, const std::vector<OffersPanelType>& types)
{
    return std::ranges::find(types, type) != types.end();
}

}

Signal<IOfferData&>& OffersController::OfferAddEvent()
{
    return Process::Get<OfferEvents>().Added;
}

Signal<IOfferData&>& OffersController::OfferRemoveEvent()
{
    return Process::Get<OfferEvents>().Removed;
}

void OffersController::OnIconClick(const Ref<IOfferData>& data, bool byUser)
{
    // Only a click by the user carries log parameters; a click made by code sends an empty
    // RawJson.
    const RawJson logParams = byUser ? ServerLogsParams::OfUser(true) : RawJson();
    if (const Ref<UserOffer> offer = data.As<UserOffer>())
        offer->OnIconClick(logParams);
    else if (const Ref<IconData> local = data.As<IconData>())
        local->OnIconClick(logParams);
}

void OffersController::SetClickOnOffer(const Ref<IOfferData>& data, bool byUser)
{
    if (Game::HUD().OffersController())
        OnIconClick(data, byUser);
}

Ref<OfferIconBase> OffersController::GetOfferIcon(const Ref<IOfferData>& data)
{
    // Only the offer's main panel is searched, so an icon that sits in another of its panels is
    // not found.
    const Ref<OffersController> controller = Game::HUD().OffersController();
    const Ref<OffersPanel> panel = data && controller ? controller->GetPanelByType(data->MainPanelType()) : nullptr;
    return panel ? panel->GetIconByData(*data) : nullptr;
}

bool OffersController::IsProductInfoLoaded(const std::vector<std::shared_ptr<UserOffer>>& offers)
{
    for (const std::shared_ptr<UserOffer>& offer : offers)
        for (const auto& [id, bankItem] : offer->BankItems)
            if (!bankItem->ProductId().empty() && !bankItem->Product())
                return false;
    return true;
}

std::vector<Ref<IOfferData>> OffersController::PlayerOffers()
{
    std::vector<Ref<IOfferData>> offers;
    if (Game::HasUser() && Game::User().HasParts())
        for (const std::shared_ptr<UserOffer>& offer : Game::User().Offers().All())
            offers.emplace_back(*offer);
    return offers;
}

void OffersController::Init()
{
    // Panels switch themselves off in OnCreated, so a search that left out inactive objects would
    // miss them.
    panels = GetAllInChildren<OffersPanel>(Inactive::Include);
    Refresh();
    timerListener.Replace(GameTime::Subscribe(this, [this] { OnTimer(); }));
}

void OffersController::OnDestroyed()
{
    // The timer goes first, so that no tick can ask for icons again while they are being cleared.
    timerListener.Dispose();
    ClearIcons();
}

void OffersController::OnTimer()
{
    // Time is checked before Refresh, so an offer that has run out but still wants its icon loses
    // the old one and gets a new request in the same tick.
    for (const Ref<OffersPanel>& panel : LivePanels())
        TickIcons(*panel, [](const IOfferData& offer) { return offer.TimeLeft() <= 0; });
    Refresh();
}

void OffersController::Refresh()
{
    if (!Game::HasUser())
        return;
    for (const Ref<OffersPanel>& panel : panels)
    {
        if (!panel)
            return;
        for (const Ref<IOfferData>& offer : PlayerOffers())
            UpdateIcon(*panel, *offer);
        TickIcons(*panel, [](const IOfferData& offer) { return !offer.NeedShowIcon(); });
    }
}

void OffersController::UpdateIcon(OffersPanel& panel, IOfferData& data)
{
    // An offer can list several panel types and gets an icon in each matching panel. While an icon
    // is still loading this test passes on every tick, and AddIconToPanel turns the repeats away.
    if (!panel.GetIconByData(data) && IsListed(panel.PanelType(), data.PanelTypes()) && data.NeedShowIcon())
        AddIconToPanel(data, panel, true, false);
}

void OffersController::TickIcons(const OffersPanel& panel, bool (*isOver)(const IOfferData&))
{
    // Icons returns a new list, so RemoveIcon can shorten the panel's own list during the loop.
    for (const Ref<OfferIconBase>& icon : panel.Icons())
    {
        icon->OnTimer();
        if (!icon->Data() || isOver(*icon->Data()))
            RemoveIcon(icon);
    }
}

void OffersController::AddIconToPanel(IOfferData& data, OffersPanel& panel, bool needAddToPanel, bool needShowWindow)
{
    if (panel.AlreadyAddToLoad(data))
        return;
    // The mark is set before the load starts: if loading takes three ticks, the second and third
    // find it and do not start another load.
    panel.AddToLoad(data);

    // The offer or the panel may be gone by the time the icon arrives, so the callback holds Refs
    // and tests them. An icon that has lost its place, or whose offer already has one in the
    // panel, is destroyed here because no panel will own it.
    data.GetIcon().Then([=, offer = Ref(data), target = Ref(panel)](const Ref<OfferIconBase>& icon) {
        if (!icon || !needAddToPanel)
            return;
        if (!offer || !target || target->GetIconByData(*offer))
            return icon->GetObject().Destroy();

        const IOfferData& added = *offer;
        GameLogger::Debug(fmt::format("data for Offer {} loaded And Added; needShowWindow = {}",
                                      Strings::TypeName(typeid(added)), Strings::FlagText(needShowWindow)));
        target->Add(*icon);
        // An offer loaded into several panels opens its window only from its main one, so it opens
        // once.
        if (needShowWindow && offer->MainPanelType() == target->PanelType())
            OnIconClick(offer, true);
    });
}

void OffersController::RemoveIcon(Ref<OfferIconBase> icon)
{
    // The icon is tested again for each panel, because the panel that owns it destroys it. A panel
    // that does not own it leaves it alone.
    for (const Ref<OffersPanel>& panel : LivePanels())
        if (icon)
            panel->OnOfferFinish(*icon);
}

void OffersController::RemoveOfferIconByData(const Ref<IOfferData>& data)
{
    if (!data)
        return;
    // A panel without an icon for this offer yields null, which RemoveIcon ignores.
    for (const Ref<OffersPanel>& panel : LivePanels())
        RemoveIcon(panel->GetIconByData(*data));
}

void OffersController::ClearIcons()
{
    for (const Ref<OffersPanel>& panel : LivePanels())
    {
        const std::vector<Ref<OfferIconBase>> icons = panel->Icons();
        for (const Ref<OfferIconBase>& icon : icons | std::views::reverse)
            RemoveIcon(icon);
    }
}

void OffersController::ShowAll(bool needVisibleUnlock)
{
    for (const Ref<OffersPanel>& panel : LivePanels())
        panel->Show(needVisibleUnlock);
}

void OffersController::HideAll(bool needVisibleLock)
{
    for (const Ref<OffersPanel>& panel : LivePanels())
        panel->Hide(needVisibleLock);
}

void OffersController::ShowByTypes(const std::vector<OffersPanelType>& types)
{
    // Hiding with the lock means that a later ShowAll(false) brings back only the listed panels.
    // An empty list hides them all.
    for (const Ref<OffersPanel>& panel : LivePanels())
        IsListed(panel->PanelType(), types) ? panel->Show(true) : panel->Hide(true);
}

Ref<OffersPanel> OffersController::GetPanelByType(OffersPanelType type) const
{
    for (const Ref<OffersPanel>& panel : LivePanels())
        if (panel->PanelType() == type)
            return panel;
    return nullptr;
}

std::vector<Asset<Sprite>> OffersController::GetAllImages() const
{
    std::vector<Asset<Sprite>> sprites;
    for (const Ref<OffersPanel>& panel : LivePanels())
        for (const Ref<OfferIconBase>& icon : panel->Icons())
            if (icon.As<IMultipliedReward>() && icon->GetImage())
                sprites.push_back(icon->GetImage()->GetSprite());
    return sprites;
}

std::vector<Ref<OffersPanel>> OffersController::LivePanels() const
{
    // Callers loop over this copy, so they neither meet a panel that was already destroyed when it
    // was made nor disturb the member list.
    std::vector<Ref<OffersPanel>> live = panels;
    std::erase(live, nullptr);
    return live;
}

}
