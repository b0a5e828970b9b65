#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class Image;
class Label;
class Sprite;

/// One step on the bar of a boost window.
class BoostStepProgress : public Component
{
public:
    enum class ActiveType
    {
        UNAVAILABLE,
        AVAILABLE,
        DONE
    };

    static void Describe(Fields<BoostStepProgress>& fields);

    void UpdateState(ActiveType activeType);

private:
    Ref<Image> background;
    Ref<Image> icon;
    Asset<Sprite> doneIcon;
    Asset<Sprite> processIcon;

    /// By `ActiveType`.
    std::vector<Asset<Sprite>> backgroundIcons;
};

/// Counts the adverts watched in a row for one boost of one location. The last step pays gems and starts it again.
class BoostProgressBar : public Component
{
public:
    static void Describe(Fields<BoostProgressBar>& fields);

    void SetStep(int stepId);

    /// Fills the current step, then takes it and stores the next.
    void ActivateFilling(int location, int boostId);

    /// Takes the step that is filling, if any, without waiting.
    void FinishFilling();

    /// Seconds from the start of a filling until the window should go.
    float TimeToHide() const { return fillingDuration + delayHide; }

private:
    struct Filling
    {
        int Location;
        int BoostId;
        float Time = 0;
    };

    void OnUpdate() override;
    void ShowFill(float shareOfStep);
    int StepCount() const { return static_cast<int>(progressSteps.size()); }

    Ref<Image> fill;
    float fillingDuration = 0.6f;
    float delayHide = 0.5f;
    std::vector<Ref<BoostStepProgress>> progressSteps;

    int currentStepId = 0;
    std::optional<Filling> filling;
};

/// Shows how long a boost lasts.
class BoostTimerPanel : public Component
{
public:
    static void Describe(Fields<BoostTimerPanel>& fields);

    void Set(std::string duration);

private:
    Ref<Label> field;
};

}
