/*
 * Declares a countdown window that is opened through a static call and answers through a promise,
 * settled by a watched advert or by the window's closing.
 */
#pragma once

#include "mobile/adverts/AdOptions.h"
#include "ui/windows/AbstractWindow.h"

#include <optional>

namespace tillwave
{

class BasicButton;
class Label;

/// Counts down to an ad point's advert, which the player may decline meanwhile.
class InterstitialShowAdWindow : public AbstractWindow
{
public:
    /// Empty unless the advert was watched.
    using Result = Promise<std::optional<AdOptions>>;

    static void Describe(Fields<InterstitialShowAdWindow>& fields);
    static Result Of(const std::string& title, const std::string& main, int adType, float showTime);

private:
    void Init(const std::string& title, const std::string& main, int point, float showTime);
    void UpdateTimer();
    void ShowAd();
    void OnRewardComplete(const AdOptions& options);
    void OnRewardCancel();
    void CloseManual();
    void OnClose() override;

    Ref<Label> titleText;
    Ref<Label> mainText;
    Ref<Label> timerText;
    Ref<Label> closeText;
    Ref<BasicButton> closeButton;

    // Settled by whichever comes first, the watched advert's options or OnClose.
    Result closeResult;
    int adType = 0;
    // Seconds; each tick lowers it, and zero or less starts the advert.
    float timeLeft = 0;
    Subscription timer;
    // Never cleared: once the advert is requested, the close button does nothing.
    bool advertStarted = false;
};

}
