#pragma once

#include "engine/async/Promise.h"

#include <optional>

namespace tillwave
{

/// The one start of the SDK family that serves both analytics and push messages.
class GameFirebase : public Lifetime
{
public:
    static GameFirebase& Instance();

    /// Waits its turn among the starts of native libraries. A rejection is final.
    Promise<> Init();
    bool IsInitialized() const { return initPromise && initPromise->IsResolved(); }

private:
    Promise<> CheckDependencies();

    std::optional<Promise<>> initPromise;
};

}
