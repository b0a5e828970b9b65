#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace tillwave
{

class BasicButton;
struct Item;

/// Two buttons that grant money, on the device only.
class CheatBoxHandler final : public Component
{
public:
    static void Describe(Fields<CheatBoxHandler>& fields);

private:
    void OnEnabled() override;
    void OnDisabled() override;

    static void Grant(const Item* item);

    Ref<BasicButton> moneyButton;
    Ref<BasicButton> crystalButton;
};

namespace DebugConsoleCommands
{

void Register();

/// Notes the locale and reloads the game.
void SetLocale(const std::string& locale);

}

}
