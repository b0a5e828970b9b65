#pragma once

#include "engine/scene/Component.h"

#include <vector>

namespace tillwave
{

class Animator;

enum class BubbleType
{
    None,
    Poop,
    NeedWater,
    Hunger,
    Warm
};

/// The thought bubble over a character. It always has the world rotation `STATIC_ROTATION`.
class BotBubble : public Component
{
public:
    static constexpr Vec3 STATIC_ROTATION{52.8f, -87.61f, 5.86f};
    static constexpr float SHOW_DURATION = 3;

    /// The pause between two showings of a bubble.
    static float GetRandomWaitDuration();

    static void Describe(Fields<BotBubble>& fields);

    /// Shows the need now and then, as long as it is the only one.
    void Show(BubbleType type);
    void Hide(BubbleType type);

    /// Shows the need steadily, with a gauge that fills.
    void PermanentShow(BubbleType type);
    void PermanentHide(BubbleType type);

private:
    void OnCreated() override;
    void OnLateUpdate() override;

    bool IsCurrent(BubbleType type) const;
    Ref<Animator> Icon(BubbleType type) const;
    void Appear();
    void RunCycle(BubbleType type);
    void HideIcons();
    void SetActiveBubble(bool shown, BubbleType type);

    // Authored: animated objects with a float "load", each optional
    Ref<Animator> poopBubble;
    Ref<Animator> needWaterBubble;
    Ref<Animator> hungryBubble;
    Ref<Animator> warmBubble;
    Ref<Object> poopEffect; ///< Shown together with the first.

    std::vector<BubbleType> currentBubbleTypes;
    BubbleType permanentBubbleType = BubbleType::None;
    float bubbleFillProgress = 0;
};

}
