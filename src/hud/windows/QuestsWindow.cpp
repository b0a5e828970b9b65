/*
 * Shows the current quests, the reward for finishing them all and the time until the next set. A
 * row redraws when its quest's value changes, while the countdown and the totals are redrawn by
 * the timer. When the time runs out, the timer has a new set generated and the rows rebuilt.
 * Claims go through the player's `UserQuests`, and the view is redrawn from its data afterwards.
 */
#include "hud/windows/QuestsWindow.h"

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Slider.h"
#include "foundation/GameTime.h"
#include "foundation/TextFormatting.h"
#include "foundation/Utils.h"
#include "player/UserData.h"
#include "player/UserQuests.h"
#include "player/static/Quest.h"
#include "service/serverobjects/ServerQuests.h"
#include "ui/controls/Buttons.h"
#include "ui/items/ItemCountView.h"
#include "ui/windows/WindowsController.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<QuestItemView, QuestsWindow> registered;

UserQuests& PlayerQuests()
{
    return Game::User().Quests();
}

}

void QuestItemView::Describe(Fields<QuestItemView>& fields)
{
    fields.Add("title", &QuestItemView::title);
    fields.Add("complete", &QuestItemView::complete);
    fields.Add("btnGetReward", &QuestItemView::btnGetReward);
    fields.Add("progressBar", &QuestItemView::progressBar);
    fields.Add("progressBarCounter", &QuestItemView::progressBarCounter);
    fields.Add("reward", &QuestItemView::reward);
}

void QuestItemView::Init(std::shared_ptr<ServerQuest> shown)
{
    quest = std::move(shown);
    // A quest without a static description gets an empty title instead of a null access.
    title->SetText(quest->Quest() ? quest->Quest()->Title() : "");
    complete->SetText(Utils::Localize("complete"));
    btnGetReward->SetText(Utils::Localize("claim"));
    btnGetReward->SetOnClick(this, [this] { GetReward(); });
    // `Init` does not call `UpdateVisual` itself; the row's state is drawn through this
    // subscription.
    quest->Value().Subscribe(this, [this](int) { UpdateVisual(); });
}

void QuestItemView::UpdateVisual()
{
    // A row has three states: unfinished shows a locked button, finished shows an unlocked one,
    // and claimed shows the completion label in place of button and reward.
    const bool claimed = quest->IsCompleted() && !quest->CanGetReward();
    complete->SetActive(claimed);
    btnGetReward->SetActive(!claimed);
    btnGetReward->SetLock(!quest->CanGetReward());
    reward->SetActive(!claimed);
    if (!claimed)
        reward->SetItemCount(quest->Reward);

    const int progress = quest->Value().Value();
    // The cast keeps the fraction: 3 of 4 gives 0.75, where integer division would give 0. A quest
    // that needs nothing shows a full bar and avoids dividing by zero.
    progressBar->SetValue(quest->NeedCount > 0 ? static_cast<float>(progress) / quest->NeedCount : 1);
    progressBarCounter->SetText(fmt::format("{}/{}", progress, quest->NeedCount));
}

void QuestItemView::GetReward()
{
    PlayerQuests().GetRewardForQuest(quest->Id);

    // A profile from the server may have replaced the record since the row was drawn.
    if (std::shared_ptr<ServerQuest> stored = PlayerQuests().Data().GetCurrentQuestById(quest->Id))
        quest = std::move(stored);
    // The subscription follows only the quest's value, so a claim needs a redraw of its own.
    UpdateVisual();
}

void QuestsWindow::Describe(Fields<QuestsWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("title", &QuestsWindow::title);
    fields.Add("allQuestsDesc", &QuestsWindow::allQuestsDesc);
    fields.Add("allQuestsCounter", &QuestsWindow::allQuestsCounter);
    fields.Add("allQuestsBtnReward", &QuestsWindow::allQuestsBtnReward);
    fields.Add("allQuestsIndicators", &QuestsWindow::allQuestsIndicators);
    fields.Add("allQuestsReward", &QuestsWindow::allQuestsReward);
    fields.Add("itemPrefab", &QuestsWindow::itemPrefab);
    fields.Add("itemsContainer", &QuestsWindow::itemsContainer);
    fields.Add("newQuestsInText", &QuestsWindow::newQuestsInText);
    fields.Add("newQuestsTimer", &QuestsWindow::newQuestsTimer);
}

Ref<QuestsWindow> QuestsWindow::Of()
{
    return Game::Windows().ScreenChange<QuestsWindow>(true, &QuestsWindow::Init);
}

void QuestsWindow::Init()
{
    title->SetText(Utils::Localize("quests_title"));
    allQuestsDesc->SetText(Utils::Localize("complete_all_quests"));
    newQuestsInText->SetText(Utils::Localize("new_quests_in"));
    allQuestsBtnReward->SetText(Utils::Localize("claim"));
    allQuestsBtnReward->SetOnClick(this, [this] { GetRewardForAll(); });

    ticking = GameTime::Subscribe(this, [this] { OnTimer(); });
    // Called by hand so that the countdown and the totals do not wait for the first tick. It also
    // renews an expired set before the rows are drawn.
    OnTimer();
    DrawQuests();
}

void QuestsWindow::OnTimer()
{
    const std::int64_t timeLeft = PlayerQuests().Data().TimeLeft();
    // `timeLeft` was read before the new set is generated, so this tick still shows zero and the
    // next one shows the new time.
    if (timeLeft == 0)
    {
        PlayerQuests().Generate();
        DrawQuests();
    }
    newQuestsTimer->SetText(TextFormatting::GetCharNumericTime(timeLeft, false));
    DrawQuestsTotal();
}

void QuestsWindow::DrawQuests()
{
    // Rows are rebuilt rather than reused. The old ones are destroyed at once, so the container
    // does not hold two sets together.
    for (const Ref<Object>& row : itemsContainer->ChildRefs())
        row->DestroyNow();
    for (const std::shared_ptr<ServerQuest>& quest : PlayerQuests().Data().Current)
        itemPrefab->Instantiate<QuestItemView>(itemsContainer.Get())->Init(quest);
}

void QuestsWindow::DrawQuestsTotal()
{
    const ServerQuests& quests = PlayerQuests().Data();
    // The template fixes the number of indicators: with five of them and three quests, the last
    // two stay off. Quests beyond the indicators still count in the totals below.
    for (std::size_t i = 0; i < allQuestsIndicators.size(); ++i)
        allQuestsIndicators[i]->SetActive(i < quests.Current.size() && quests.Current[i]->IsCompleted());

    const bool hasReward = !quests.RewardForAll.empty();
    allQuestsReward->SetActive(hasReward);
    // Only the first entry of the reward list is displayed.
    if (hasReward)
        allQuestsReward->SetItemCount(quests.RewardForAll.front());

    const auto completed = std::ranges::count_if(quests.Current, &ServerQuest::IsCompleted);
    allQuestsCounter->SetText(fmt::format("{}/{}", completed, quests.Current.size()));
    // With 2 of 3 quests completed the button is locked; with 3 of 3 it opens, provided there is a
    // reward.
    allQuestsBtnReward->SetLock(!hasReward || completed < std::ssize(quests.Current));
}

void QuestsWindow::GetRewardForAll()
{
    PlayerQuests().GetRewardForAll();
    // Shows the result of the claim at once instead of on the next tick.
    DrawQuestsTotal();
}

}
