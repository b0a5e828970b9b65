/*
 * Mirrors the engine's log into a panel and runs typed commands. The commands live in one
 * process-wide table, so they can be added without a console, while each console keeps its own
 * recent lines. A line that matches no command is answered through the log, and so shows up in the
 * same output.
 */
#include "platform/device/DebugConsole.h"

#include "engine/Engine.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/TextInput.h"

#include <map>
#include <utility>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

const RegisterComponents<DebugConsole> registered;

constexpr std::size_t KEPT_LINES = 40;
constexpr std::size_t LONGEST_LINE = 200;

struct Commands
{
    std::map<std::string, DebugConsole::Command> ByName;
};

}

void DebugConsole::Describe(Fields<DebugConsole>& fields)
{
    fields.Add("toggle", &DebugConsole::toggle);
    fields.Add("panel", &DebugConsole::panel);
    fields.Add("output", &DebugConsole::output);
    fields.Add("input", &DebugConsole::input);
}

void DebugConsole::AddCommand(Command command)
{
    // Copied first, because the command is moved from in the next statement.
    const std::string name = command.Name;
    Process::Get<Commands>().ByName[name] = std::move(command);
}

void DebugConsole::RemoveCommand(const std::string& name)
{
    Process::Get<Commands>().ByName.erase(name);
}

bool DebugConsole::Execute(const std::string& line)
{
    std::vector<std::string> words = Strings::Split(line, ' ');
    // Repeated spaces leave empty words, which would count as parameters.
    std::erase(words, "");

    const auto& commands = Process::Get<Commands>().ByName;
    const auto found = words.empty() ? commands.end() : commands.find(words.front());
    // `words` includes the name, so a command with two parameters needs at least three words.
    if (found != commands.end() && words.size() > found->second.Parameters.size())
    {
        found->second.Run({words.begin() + 1, words.end()});
        return true;
    }

    for (const auto& [name, command] : commands)
        Log::Info(fmt::format("{} [{}]: {}", name, Strings::Join(command.Parameters, "] ["), command.Description));
    return false;
}

void DebugConsole::OnCreated()
{
    Engine::Get().Logged.Add(this, [this](const LogLine& line) {
        // Keeps the first line of the text only. Without a line break the search gives npos, and
        // the limit of 200 applies.
        lines.push_back(line.Text.substr(0, std::min(line.Text.find_first_of("\r\n"), LONGEST_LINE)));
        if (lines.size() > KEPT_LINES)
            lines.pop_front();
        linesChanged = true;
    });
    toggle->Clicked.Add(this, [this] { panel->SetActive(!panel->IsActiveSelf()); });
    input->Submitted.Add(this, [this](std::string line) {
        input->SetText({});
        Execute(line);
    });
}

void DebugConsole::OnLateUpdate()
{
    // The flag is cleared only while the panel is open, so lines logged behind a closed panel
    // appear once it opens.
    if (panel->IsActiveSelf() && std::exchange(linesChanged, false))
        output->SetText(Strings::Join({lines.begin(), lines.end()}, "\n"));
}

}
