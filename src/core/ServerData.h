#pragma once

#include "engine/async/Signal.h"
#include "service/network/Response.h"

namespace tillwave
{

/// Applies what the server attaches to an answer for the current player: drops, a whole profile, messages and offers.
class ServerData : public Lifetime
{
public:
    /// `byServer` is false for the answer of a local handler. With `isSync` a new profile needs no reload.
    void Update(const ServerParts& serverData, bool byServer, bool isSync);

    /// Raised when the player has confirmed a replaced profile.
    Signal<> ProfileUpdated;

private:
    void ReplaceProfile(const std::shared_ptr<ServerUser>& profile, bool isSync);
    void OnProfileSaved(const ResponsePtr& answer);
    void UpdateOffers(const OfferTable& offers);
};

}
