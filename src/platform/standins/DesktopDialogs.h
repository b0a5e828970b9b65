#pragma once

#include "platform/phone/ReviewPrompt.h"
#include "platform/phone/ShareSheet.h"
#include "platform/phone/TermsDialog.h"
#include "platform/standins/StandIn.h"

/// The phone's own dialogs, as panels above the game.
namespace tillwave
{

class StandInPanel;

class DesktopTermsDialog : public TermsDialog, public StandIn
{
public:
    /// Takes the place of one that is still up from before a reload.
    void Show(TermsRequest request) override;

private:
    Ref<StandInPanel> shown;
};

class DesktopShareSheet : public ShareSheet, public StandIn
{
public:
    void Open(const ShareRequest& request, std::function<void(ShareResult)> done) override;
};

class DesktopReviewPrompt : public ReviewPrompt, public StandIn
{
public:
    Outcome Requesting = Outcome::Normal;

    /// `Cancel` ends the flow without a dialog, as a store does that has asked too often.
    Outcome Launching = Outcome::Normal;

    Promise<ReviewInfo> RequestFlow() override;
    Promise<> LaunchFlow(const ReviewInfo& info) override;

private:
    int requests = 0;
};

}
