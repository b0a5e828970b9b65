/*
 * Requests review information, keeps it until it is needed and launches the review prompt with it,
 * either on demand or at the end of a won level.
 */
#include "mobile/RateUsController.h"

#include "engine/base/Process.h"
#include "service/ServerLogs.h"

namespace tillwave
{

namespace
{

const RegisterComponents<RateUsController> registered;

void LogFailure(const Error& error)
{
    Log::Error("Cant load requestInfo: " + ErrorText(error));
}

}

void RateUsController::ShowRateUs()
{
    ServerLogs::SendLog("RateUs: call");
    (reviewInfo ? Promise<>::Resolved() : PrepareRateUs()).Then(this, [this] { Launch(); }).Done();
}

Promise<> RateUsController::PrepareRateUs()
{
    return Process::Get<ReviewPrompt>().RequestFlow().Handle(
        this, [this](const ReviewInfo& info) { reviewInfo = info; }, &LogFailure);
}

void RateUsController::Launch()
{
    // Taking the information out means each one is launched once, and the next ShowRateUs requests
    // a new one. With none stored, nothing is launched.
    if (const std::optional<ReviewInfo> info = std::exchange(reviewInfo, {}))
        Process::Get<ReviewPrompt>().LaunchFlow(*info).Handle(
            this, [] { ServerLogs::SendLog("RateUs: Android, no errors"); }, &LogFailure);
}

void RateUsController::SetShowRateUsOnNextWin(bool value)
{
    showRateUsOnNextWin = value;
    // Requests early, so that the prompt needn't wait for it when the level ends.
    if (value)
        PrepareRateUs();
}

void RateUsController::OnLevelEnd(bool isWin)
{
    if (std::exchange(showRateUsOnNextWin, false) && isWin)
        ShowRateUs();
}

}
