#pragma once

#include "engine/async/Signal.h"

namespace tillwave
{

/// A full-screen advert leaves the screen, and the game has its focus back, a moment before it hears how the advert
/// ended. Meanwhile a tap, such as a second one on the advert's controls, would reach what lies under them: this keeps
/// the screen locked from that frame until the end is heard, and a frame more for the tap that closed it; for a few
/// seconds at most, should the end never be heard.
class AdvertClosing : public Lifetime
{
public:
    /// An advert is asked for.
    void Shows();
    /// How it ended is heard, or it did not show.
    void Ended();

private:
    void Hold(bool hold);

    bool showing = false;
    bool holds = false;
    Subscription leaving;
    Subscription giveUp;
};

}
