/*
 * Offers two shortcuts for trying the game out: buttons that grant currency, and the console
 * command "lang" that switches the language. CheatBoxHandler attaches its click handlers when it
 * is enabled and takes them off again when disabled; both handlers end in Grant.
 */
#include "core/DebugTools.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/GameReloader.h"
#include "platform/device/DebugConsole.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/static/StaticData.h"
#include "service/provider/LocalServiceProvider.h"
#include "service/serverobjects/ServerQuests.h"
#include "ui/controls/BasicButton.h"

namespace tillwave
{
namespace
{

const RegisterComponents<CheatBoxHandler> registered;

constexpr int CHEAT_AMOUNT = 10000;

}

void CheatBoxHandler::Describe(Fields<CheatBoxHandler>& fields)
{
    fields.Add("moneyButton", &CheatBoxHandler::moneyButton);
    fields.Add("crystalButton", &CheatBoxHandler::crystalButton);
}

void CheatBoxHandler::OnEnabled()
{
    moneyButton->SetOnClick(this, [] { Grant(Game::Static().Items.Money1()); });
    crystalButton->SetOnClick(this, [] { Grant(Game::Static().Items.Money2()); });
}

void CheatBoxHandler::OnDisabled()
{
    // Either button may already be gone when this runs, so each is checked before its handler is
    // cleared.
    for (const Ref<BasicButton>& button : {moneyButton, crystalButton})
        if (button)
            button->SetOnClick({}, {});
}

void CheatBoxHandler::Grant(const Item* item)
{
    if (!Game::IsLoaded().Value())
        return;
    // The user's items and the local profile are separate records, so both get the amount; with
    // only one changed they would disagree.
    BaseApiResponse& profile = LocalServiceProvider::Current().Data();
    Game::User().Items().AddItems(item, CHEAT_AMOUNT);
    profile.GetItems().AddItem(item->Id, CHEAT_AMOUNT);
    profile.GetQuests().OnEarnMoney(CHEAT_AMOUNT);
}

void DebugConsoleCommands::Register()
{
    DebugConsole::AddCommand({"lang",
                              "Изменить язык приложения",
                              {"/ Код страны в формате ISO: ru, en, es, de, ja, ..."},
                              [](const std::vector<std::string>& words) { SetLocale(words[0]); }});
}

void DebugConsoleCommands::SetLocale(const std::string& locale)
{
    // Noted before the reload, which is what brings the new language into use.
    GameLocalization::SetDebugLocale(locale);
    GameReloader::Reload(false, false);
}

}
