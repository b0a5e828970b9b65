#pragma once

#include "ui/controls/ButtonsDictionary.h"
#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

struct Item;
class Label;
class WindowCloser;

/// A title, a text and a row of buttons, each of which closes the window.
class MessageWindow : public AbstractWindow
{
public:
    static void Describe(Fields<MessageWindow>& fields);

    std::string ClassName() const override;

    void InitEmpty(std::string newTitle, std::string main);

    /// Takes a ready-made button into the row, in place of adding some.
    void Init(std::string newTitle, std::string main, Action onClick, BasicButton& button);

    /// `onClick` runs after the window has closed.
    MessageWindow& AddButton(ButtonPrefab type, const std::string& text, const Item* itemIcon = nullptr,
                             Action onClick = {}, bool isEnabled = true);

    /// Gives the window its final size at once.
    MessageWindow& FinishAddingButtons();

private:
    void CloseOnClick(BasicButton& button, Action onClick);

    Ref<Object> buttonPlace;
    Ref<Label> titleText;
    Ref<Label> mainText;
    std::string title;
};

/// The game's window for messages and errors. Texts are passed as they are to be shown.
class InfoWindow : public MessageWindow
{
public:
    static constexpr const char* CONNECTION_ERROR_WIN_LOCK = "OpenConnectionErrorWindow";

    static void Describe(Fields<InfoWindow>& fields);

    /// Empty when the window system refuses. `canClose` concerns the close control only, not the back key.
    static Ref<InfoWindow> Of(std::string title, std::string main, bool canClose = true, bool closeAllOther = false,
                              bool minimize = true, const WindowLogParams& addLogParams = {});

    /// Closes all windows and shows the texts `key`_title and `key`_desc, or `message` before there are any texts.
    /// Only its button closes it, then `callback` runs; until then no other window opens.
    static void OfError(const std::string& key, const std::string& message, Action callback,
                        const WindowLogParams& addLogParams = {});

    void InitEmpty(std::string newTitle, std::string main, bool canClose);

private:
    Ref<WindowCloser> closer;
};

/// A message without a close control.
class InfoWindowEditor : public MessageWindow
{
public:
    static Ref<InfoWindowEditor> Of(std::string title, std::string main, bool closeAllOther = false,
                                    bool minimize = true, const WindowLogParams& addLogParams = {});
};

namespace InfoScreenExtensions
{

/// Tells the player that the disk is full.
void OfNoFreeSpace();

}

}
