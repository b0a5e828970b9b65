#pragma once

#include "engine/async/Promise.h"

namespace tillwave
{

/// The player's consent to the terms of service and the privacy policy.
namespace GDPRWindow
{

/// Asks for consent if this is a phone that has not given it, and the server wants it asked for.
Promise<> GDPRCheck();

/// Resolves when the player accepts; refusing ends the game.
Promise<> Of();

void SetAccepted();
void OpenTermsOfService();
void OpenPrivacyPolicy();

}

}
