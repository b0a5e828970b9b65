/*
 * Takes apart what a server answer holds for the current player and sends each part its own way.
 * Drops go straight to the user, while a new profile is first saved through the service provider
 * and then applied, confirmed by the player or followed by a reload. Offers go out as new
 * requests, whose answers end up in the same updater as a profile's. The work runs through
 * promises, so Update returns before a profile or an offer has taken effect.
 */
#include "core/ServerData.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "core/SoundManager.h"
#include "foundation/GameLogger.h"
#include "foundation/Settings.h"
#include "hud/windows/InfoWindow.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserSettings.h"
#include "service/provider/MobileServiceProvider.h"

namespace tillwave
{
namespace
{

void ApplyAnswer(const ResponsePtr& answer)
{
    Game::ServerDataUpdater().Update(*answer);
}

// The sound comes last, since OnActivate reads the music and sound switches from the player's
// settings, which the two steps before it may change.
void ApplyProfile(const ResponsePtr& answer)
{
    UserSettings::Clear();
    ApplyAnswer(answer);
    Game::Sound().OnActivate();
}

Promise<> TellPlayer()
{
    const Ref<InfoWindow> window = InfoWindow::Of("Update", "Profile Updated!");
    if (window)
        window->AddButton(ButtonPrefab::GreenSquareButtonWithText, Game::Localize("ok")).FinishAddingButtons();
    return AbstractWindow::WhenClosed(window);
}

void SendGameLogs()
{
    // The items are written to the log first, so that they are part of what is sent. A player
    // without parts has no items to list, but the logs still go out.
    if (Game::User().HasParts())
        Game::User().Items().LogAllForDebug();
    Game::GameLogger().SendLogs(false, LogType::COMMON, true);
}

}

void ServerData::Update(const ServerParts& serverData, bool byServer, bool isSync)
{
    // Without a user, or without an entry under the user's id, nothing in the answer is applied.
    const std::shared_ptr<ServerServer> entry = Game::HasUser() ? serverData.ValueOr(Game::User().Uid()) : nullptr;
    if (!entry)
        return;

    if (!entry->Drop.empty())
        Game::User().OnServerDrop(entry->Drop);
    if (entry->Profile)
        ReplaceProfile(entry->Profile, isSync);
    for (const auto& message : entry->ServerMessages)
        if (message.ValueOr("action") == "gamelogs")
            SendGameLogs();
    // Offers in the answer of a local handler stop here, so only those from the server lead to
    // further requests.
    if (entry->Offers && byServer && Game::MobileServiceProvider().Local().Data().User)
        UpdateOffers(OfferTable(*entry->Offers));
}

void ServerData::ReplaceProfile(const std::shared_ptr<ServerUser>& profile, bool isSync)
{
    // Off for as long as the save runs. Finally turns it on again after a failure too, so a
    // rejected save cannot leave it off.
    LocalServiceProvider::SetSaveLastSessionTimeAvailable(false);
    Game::ServiceProvider()
        .RequestPromise(LocalSaveServerProfileOperation{profile, isSync}, true)
        .Then(this, [this](const ResponsePtr& answer) { OnProfileSaved(answer); })
        .Finally([] { LocalServiceProvider::SetSaveLastSessionTimeAvailable(true); })
        .Done();
}

void ServerData::OnProfileSaved(const ResponsePtr& answer)
{
    // The player's state must not go on with the discarded records, not even behind a window. A load that has yet to
    // read the stored profile will find the new one.
    const bool wasRead = Game::User().HasParts();
    if (wasRead)
        ApplyProfile(answer);
    else
        UserSettings::Clear();

    // From here on everything waits for the end of the load. A synced profile raises
    // ProfileUpdated once the window is closed; any other reloads the game, but only if the old
    // profile had been read. If neither holds, nothing more is needed, as the running load picks
    // the new profile up.
    const Promise<> loaded = Game::IsLoaded().WhenEquals(true);
    if (answer->IsSyncProfile())
        loaded.Then(this, TellPlayer).Then(this, [this] { ProfileUpdated.Emit(); }).Done();
    else if (wasRead)
        loaded.Then(this, [] { GameReloader::Reload(true, true); }).Done();
}

void ServerData::UpdateOffers(const OfferTable& offers)
{
    IServiceProvider& service = Game::ServiceProvider();
    // One request carries the whole table here. Otherwise a table of three offers makes three
    // requests, and each answer is applied on its own when it arrives.
    if (Game::Settings().USE_MULTI_OFFERS_UPDATER)
        return service.RequestPromise(OfferMultiUpdateOperation{offers}, true).Then(this, ApplyAnswer).Done();
    for (const auto& [id, offer] : offers)
        service.RequestPromise(OfferUpdateOperation{id, offer}, true).Then(this, ApplyAnswer).Done();
}

}
