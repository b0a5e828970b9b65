/*
 * Shows a run of advert steps and moves it on by one for each filling. ActivateFilling records
 * which boost is being filled, OnUpdate animates the fill, and FinishFilling takes the step, pays
 * after the last one and stores the new position. FinishFilling may also be called from outside to
 * cut the animation short. The timer panel merely shows a text.
 */
#include "hud/windows/BoostProgressBar.h"

#include "core/Game.h"
#include "engine/base/Time.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/Settings.h"
#include "hud/Rewards.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<BoostStepProgress, BoostProgressBar, BoostTimerPanel> registered;

}

void BoostStepProgress::Describe(Fields<BoostStepProgress>& fields)
{
    fields.Add("background", &BoostStepProgress::background);
    fields.Add("icon", &BoostStepProgress::icon);
    fields.Add("doneIcon", &BoostStepProgress::doneIcon);
    fields.Add("processIcon", &BoostStepProgress::processIcon);
    fields.Add("backgroundIcons", &BoostStepProgress::backgroundIcons);
}

// The background list needs a picture for each state, as `at` throws on a missing index; DONE
// reads index 2.
void BoostStepProgress::UpdateState(ActiveType activeType)
{
    icon->SetSprite(activeType == ActiveType::DONE ? doneIcon : processIcon);
    background->SetSprite(backgroundIcons.at(static_cast<std::size_t>(activeType)));
}

void BoostProgressBar::Describe(Fields<BoostProgressBar>& fields)
{
    fields.Add("fill", &BoostProgressBar::fill);
    fields.Add("fillingDuration", &BoostProgressBar::fillingDuration);
    fields.Add("delayHide", &BoostProgressBar::delayHide);
    fields.Add("progressSteps", &BoostProgressBar::progressSteps);
}

// Out-of-range steps are clamped: with 4 steps, 7 becomes 3 and -1 becomes 0. The inner max keeps
// the upper bound from dropping to -1 when there are no steps.
void BoostProgressBar::SetStep(int stepId)
{
    using enum BoostStepProgress::ActiveType;
    currentStepId = std::clamp(stepId, 0, std::max(StepCount() - 1, 0));
    ShowFill(0);
    for (int i = 0; i < StepCount(); ++i)
        progressSteps[i]->UpdateState(i < currentStepId ? DONE : i == currentStepId ? AVAILABLE : UNAVAILABLE);
}

void BoostProgressBar::ActivateFilling(int location, int boostId)
{
    filling = Filling{location, boostId};
}

void BoostProgressBar::OnUpdate()
{
    if (!filling)
        return;
    filling->Time += Time::Delta();
    if (filling->Time < fillingDuration)
        ShowFill(filling->Time / fillingDuration);
    else
        FinishFilling();
}

void BoostProgressBar::FinishFilling()
{
    // Emptying `filling` first makes a repeated call return early, so a step is taken and paid
    // once.
    const std::optional<Filling> finished = std::exchange(filling, {});
    if (!finished)
        return;

    if (currentStepId + 1 < StepCount())
        SetStep(currentStepId + 1);
    else
    {
        // Has to precede the reset: on the last of 4 steps it shows (3 + 1) / 4, a full bar, but
        // after the reset it would show a quarter. The bar stays full until the next SetStep or
        // filling.
        ShowFill(1);
        currentStepId = 0;
        Rewards::Grant({Game::Static().Items.Money2(), Game::Settings().BOOST_PROGRESS_REWARD_VALUE});
    }
    Game::User().Settings().SetBoostProgressRewardStep(finished->Location, finished->BoostId, currentStepId);
}

// Half of step 2 on a bar of 5 gives (2 + 0.5) / 5 = 0.5. The max avoids dividing by zero on a bar
// without steps.
void BoostProgressBar::ShowFill(float shareOfStep)
{
    fill->SetFillAmount((currentStepId + shareOfStep) / std::max(StepCount(), 1));
}

void BoostTimerPanel::Describe(Fields<BoostTimerPanel>& fields)
{
    fields.Add("field", &BoostTimerPanel::field);
}

void BoostTimerPanel::Set(std::string duration)
{
    field->SetText(std::move(duration));
}

}
