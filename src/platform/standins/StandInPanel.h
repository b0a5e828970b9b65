#pragma once

#include "engine/async/Signal.h"
#include "engine/scene/Component.h"

namespace tillwave
{

/// What a stand-in shows above the game: a copy of a template of content/StandIns, whose pieces it reaches by name.
class StandInPanel : public Component
{
public:
    struct Question
    {
        std::string Title;
        std::string Text;
        std::string Yes;
        std::string No;
    };

    static void Describe(Fields<StandInPanel>& fields);

    static StandInPanel& Open(const std::string& name);
    static StandInPanel& Ask(const Question& question, std::function<void(bool yes)> answered);

    /// Whether one is up that, on a phone, would be another app's screen. Like that screen, the first to open takes
    /// the game's focus (`Engine::FocusChanged`), and the last to close gives it back in that frame.
    static bool CoversTheGame();

    void SetText(std::string_view name, const std::string& text);
    void OnClick(std::string_view name, Action action);

    /// A click that first closes the panel.
    void OnChoice(std::string_view name, Action action);

    /// Counts down in the text "Seconds" and the bar "Progress", then closes the panel and calls `finished`.
    void Play(float seconds, Action finished);
    void Close();

    Object& Piece(std::string_view name) const;

private:
    void OnCreated() override;
    void OnDestroyed() override;

    /// Whether a modal one other than `besides` is up.
    static bool CoversTheGameBesides(const StandInPanel* besides);

    bool modal = true;
};

}
