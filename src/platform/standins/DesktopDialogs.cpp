/*
 * Shows the terms, share and review dialogs as panels and turns the player's clicks into the
 * callbacks or promises that the game waits on. The terms and share dialogs go straight to a
 * panel, while the two review steps first pass through `Answer`, which delays them and applies the
 * outcome chosen for the test. A review needs `RequestFlow` before `LaunchFlow`, because the
 * ticket from the first is checked in the second.
 */
#include "platform/standins/DesktopDialogs.h"

#include "platform/device/Device.h"
#include "platform/standins/StandInPanel.h"

namespace tillwave
{

void DesktopTermsDialog::Show(TermsRequest request)
{
    // Captures copies, since the click comes after `Show` has returned and `request` is gone.
    const auto link = [](const std::string& url, const Action& opened) {
        return [=] {
            Device::Get().OpenUrl(url);
            opened();
        };
    };
    // Closing it this way runs neither choice, so the earlier request's `OnClosed` is not called.
    if (shown)
        shown->Close();
    StandInPanel& panel = StandInPanel::Open("Terms");
    shown = panel;
    // The links use `OnClick`, which leaves the panel up, so the player can read both texts before
    // choosing.
    panel.OnClick("TermsLink", link(request.TermsUrl, request.OnTermsOpened));
    panel.OnClick("PolicyLink", link(request.PolicyUrl, request.OnPolicyOpened));
    panel.OnChoice("AcceptTerms", [closed = request.OnClosed] { closed(true); });
    panel.OnChoice("RefuseTerms", [closed = request.OnClosed] { closed(false); });
}

void DesktopShareSheet::Open(const ShareRequest& request, std::function<void(ShareResult)> done)
{
    const std::string attachment = request.ImagePng.empty() ? "" : "\n" + request.ImageFileName;
    StandInPanel::Ask({request.Subject, request.Text + attachment, "Share", "Cancel"},
                      [done](bool shared) { done(shared ? ShareResult::Shared : ShareResult::NotShared); });
}

Promise<ReviewInfo> DesktopReviewPrompt::RequestFlow()
{
    const Promise<ReviewInfo> requested;
    Answer(Requesting, [this, requested](bool prepared) {
        // Tickets count up from 1, and a failed request uses none up.
        prepared ? requested.Resolve({++requests}) : requested.Reject(MakeError("ErrorRequestingFlow"));
    });
    return requested;
}

Promise<> DesktopReviewPrompt::LaunchFlow(const ReviewInfo& info)
{
    const Promise<> launched;
    // After two successful requests, tickets 1 and 2 pass, while 0 and 3 fail whatever `Launching`
    // says.
    const Outcome outcome = info.Ticket > 0 && info.Ticket <= requests ? Launching : Outcome::Fail;
    Answer(outcome, [launched, outcome](bool) {
        // Tests `outcome` and not the flag, which is false for both `Fail` and `Cancel`.
        if (outcome == Outcome::Fail)
            return launched.Reject(MakeError("ErrorLaunchingFlow"));
        if (outcome == Outcome::Cancel)
            return launched.Resolve();
        StandInPanel& panel = StandInPanel::Open("Review");
        // Every button resolves the promise alike, so the game does not learn the rating.
        for (const char* button : {"Star1", "Star2", "Star3", "Star4", "Star5", "Close"})
            panel.OnChoice(button, [launched] { launched.Resolve(); });
    });
    return launched;
}

}
