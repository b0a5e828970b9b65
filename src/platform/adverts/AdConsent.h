#pragma once

#include "engine/async/Promise.h"

namespace tillwave
{

/// The ads SDK's consent forms, in which the player decides whether adverts may be personalised.
class AdConsent
{
public:
    virtual ~AdConsent() = default;

    /// Asks the player where the law wants it and no answer is known yet. Always resolves.
    virtual Promise<> GatherConsent() = 0;
    virtual void ShowPrivacyOptionsForm() = 0;
};

}
