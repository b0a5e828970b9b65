#pragma once

#include "engine/async/Signal.h"
#include "engine/scene/Component.h"
#include "hud/INoAdsHolder.h"

#include <map>

namespace tillwave
{

class BasicButton;

/// The part of the HUD that depends on where the player is. Every screen carries the buttons of the seven packs.
class MenuScreen : public Component, public INoAdsHolder
{
public:
    static void Describe(Fields<MenuScreen>& fields);

    void Show();
    void Hide();

    /// Shows the pack's button if the pack has been offered and not bought, and hides it otherwise.
    void PromptPack(Pack pack);
    void HidePack(Pack pack) override;

protected:
    virtual void OnScreenShow() {}
    virtual void OnScreenHide() {}

    /// The packs that are on offer in every shop; the others' buttons look after themselves.
    void PromptCommonPacks();

    /// Makes `onClick` the one thing that the button does, for one press.
    static void SetOneShotClick(BasicButton& button, Action onClick);

private:
    std::map<Pack, Ref<Object>> packButtons;
};

/// Keeps at most one of its screens shown.
class ScreenStates
{
public:
    /// Raised whenever a screen is shown, also the one that already was.
    Signal<> ScreenChanged;

    void AddScreen(MenuScreen& screen) { screens.emplace_back(screen); }

    template <class T>
    void ChangeScreen()
    {
        for (const Ref<MenuScreen>& screen : screens)
            if (screen.As<T>())
                return Change(screen);
        Close();
    }

    void Change(Ref<MenuScreen> screen);
    void Close() { Change(nullptr); }

    /// The shown screen if it is a T.
    template <class T>
    Ref<T> Is() const
    {
        return current.As<T>();
    }

private:
    std::vector<Ref<MenuScreen>> screens;
    Ref<MenuScreen> current;
};

}
