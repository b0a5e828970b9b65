/*
 * Opens a pack's window on a press and matches its own visibility to PackOffer::IsOpen at every
 * GameTime notification.
 */
#include "hud/PackButton.h"

#include "core/Game.h"
#include "foundation/GameTime.h"
#include "hud/windows/PackOffer.h"
#include "hud/windows/PackWindows.h"
#include "ui/controls/BasicButton.h"

namespace tillwave
{

namespace
{

const RegisterComponents<PackButton> registered;

}

void PackButton::Describe(Fields<PackButton>& fields)
{
    fields.Add("pack", &PackButton::pack);
}

void PackButton::OnCreated()
{
    Get<BasicButton>()->SetOnClick(this, [this] { PackWindow::Of(pack); });
    GameTime::Subscribe(this, [this] { SetActive(PackOffer::IsOpen(pack)); });
    // Sets the right state at once instead of waiting for the first notification.
    SetActive(PackOffer::IsOpen(pack));
}

}
