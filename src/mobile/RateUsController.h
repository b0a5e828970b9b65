#pragma once

#include "engine/scene/Component.h"
#include "platform/phone/ReviewPrompt.h"

#include <optional>

namespace tillwave
{

/// Asks the store to have the player rate the game.
class RateUsController : public Component
{
public:
    void ShowRateUs();

    /// Gets the review flow ready ahead of its use; never rejects.
    Promise<> PrepareRateUs();

    bool ShowRateUsOnNextWin() const { return showRateUsOnNextWin; }
    void SetShowRateUsOnNextWin(bool value);
    void OnLevelEnd(bool isWin);

private:
    void Launch();

    bool showRateUsOnNextWin = false;
    std::optional<ReviewInfo> reviewInfo;
};

}
