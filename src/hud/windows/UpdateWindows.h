#pragma once

#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

class ButtonText;
class Label;

/// A notice with a button that leads to the game's page in the store.
class UpdateWindow : public AbstractWindow
{
public:
    static void Describe(Fields<UpdateWindow>& fields);

protected:
    void Fill(const std::string& titleKey, const std::string& messageKey, Action onClick);

private:
    Ref<Label> attention;
    Ref<Label> message;
    Ref<ButtonText> btn;
};

/// Says that the server no longer takes this version. It never closes.
class ForcedUpdateWindow : public UpdateWindow
{
public:
    static void Of();

private:
    void Init();
};

/// Suggests an update, and keeps other windows from opening meanwhile.
class EventUpdateWindow : public UpdateWindow
{
public:
    static constexpr const char* EVENT_UPDATE_WIN_LOCK = "EventUpdateWindow";

    static Ref<EventUpdateWindow> Of(const WindowLogParams& addLogParams = {});

private:
    void Init();
    void OnClose() override;
};

}
