#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/base/Fields.h"

#include <memory>

namespace tillwave
{

/// The day of the last interstitial that was watched, kept in the preferences.
struct InterstitialState
{
    /// Days since 1970, in UTC.
    int LastAccess = 0;

    static void Describe(Fields<InterstitialState>& fields);

    static InterstitialState LoadState();
    static void SaveState(const InterstitialState& state);

    /// Makes today the last day; false when it already was.
    bool UpdateAccess();
};

/// The one road by which the game shows an interstitial: the no-ads offer first after each load, then the advert behind
/// the HUD's curtain.
class InterstitialController
{
public:
    /// From here on it keeps the stored state up to date.
    void Init();

    /// `onAdvertEnd`, which may be empty, runs once whether or not there was an advert, but not across a reload. The
    /// promise resolves when the curtain has gone. The road goes on when this controller is destroyed.
    Promise<> ShowAdvert(Action onAdvertEnd) const;

private:
    std::shared_ptr<InterstitialState> state;
};

}
