#pragma once

#include "engine/scene/Component.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tillwave
{

class Button;
class Label;
class TextInput;

/// The panel in which a tester reads the newest log lines and types commands.
class DebugConsole final : public Component
{
public:
    struct Command
    {
        std::string Name;
        std::string Description;

        /// A description of each parameter. `Run` gets the words typed after the name, and never fewer than these.
        std::vector<std::string> Parameters;
        std::function<void(const std::vector<std::string>&)> Run;
    };

    static void Describe(Fields<DebugConsole>& fields);

    /// Replaces a command of the same name.
    static void AddCommand(Command command);
    static void RemoveCommand(const std::string& name);

    /// Runs a typed line. When that is no command, it logs the ones there are and gives false.
    static bool Execute(const std::string& line);

private:
    void OnCreated() override;
    void OnLateUpdate() override;

    Ref<Button> toggle;
    Ref<Object> panel;
    Ref<Label> output;
    Ref<TextInput> input;

    std::deque<std::string> lines;
    bool linesChanged = false;
};

}
