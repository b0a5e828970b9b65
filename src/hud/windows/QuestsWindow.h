/*
 * Declares the quest row and the window for the quests, both of which are set up after creation: a
 * row through its public Init, which is handed the quest to show, and the window through its
 * static Of, since its own Init is private. The window also holds a subscription that must not
 * outlast its time on screen.
 */
#pragma once

#include "engine/scene/Template.h"
#include "ui/windows/AbstractWindow.h"

#include <memory>

namespace tillwave
{

class ButtonText;
class ItemCountView;
class Slider;
class Label;
class ServerQuest;

/// One quest's row: its progress, and its reward to claim.
class QuestItemView : public Component
{
public:
    static void Describe(Fields<QuestItemView>& fields);

    void Init(std::shared_ptr<ServerQuest> shown);

private:
    void UpdateVisual();
    void GetReward();

    Ref<Label> title;
    Ref<Label> complete;
    Ref<ButtonText> btnGetReward;
    Ref<Slider> progressBar;
    Ref<Label> progressBarCounter;
    Ref<ItemCountView> reward;
    // Shared ownership keeps the quest alive for as long as this row holds it.
    std::shared_ptr<ServerQuest> quest;
};

/// The current quests, the reward for doing them all, and the time until the next ones.
class QuestsWindow : public AbstractWindow
{
public:
    static void Describe(Fields<QuestsWindow>& fields);
    static Ref<QuestsWindow> Of();

private:
    void Init();
    // Ends the subscription on closing, so that it no longer calls into a closed window.
    void OnClose() override { ticking.Dispose(); }
    void OnTimer();
    void DrawQuests();
    void DrawQuestsTotal();
    void GetRewardForAll();

    Ref<Label> title;
    Ref<Label> allQuestsDesc;
    Ref<Label> allQuestsCounter;
    Ref<ButtonText> allQuestsBtnReward;
    std::vector<Ref<Object>> allQuestsIndicators;
    Ref<ItemCountView> allQuestsReward;
    Asset<Template> itemPrefab;
    Ref<Object> itemsContainer;
    Ref<Label> newQuestsInText;
    Ref<Label> newQuestsTimer;
    Subscription ticking;
};

}
