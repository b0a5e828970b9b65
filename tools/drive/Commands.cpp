/*
 * Turns a line of text into a call on the driver or the automatic player, and the outcome into one
 * line of JSON. Dispatch takes the first word, finds it in the COMMANDS table and hands the rest
 * to that entry's function, which reads its own arguments in order. Failures travel as exceptions
 * up to Commands::Run, which reports them in the answer and adds the state of the game either way.
 */
#include "drive/Commands.h"

#include "drive/AutoPlayer.h"
#include "drive/Benchmark.h"
#include "engine/base/Json.h"
#include "engine/base/Strings.h"

#include <sstream>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

/// The words after a command's name.
class Arguments
{
public:
    explicit Arguments(std::istringstream& words) : words(words) {}

    // Skipping the blanks first means that trailing ones do not pass for another argument.
    bool HasMore() { return !(words >> std::ws).eof(); }

    float Number()
    {
        std::string word;
        words >> word;
        const std::optional<float> number = Strings::Parse<float>(word);
        // Infinity and NaN are turned away here because callers go on to round the number to a
        // whole count of frames or a step.
        if (!number || !std::isfinite(*number))
            throw DriveError("Expected a number");
        return *number;
    }

    float Seconds()
    {
        const float seconds = Number();
        if (seconds < 0)
            throw DriveError("Time does not run backwards");
        return seconds;
    }

    /// The rest of the line, since a name may hold blanks.
    std::string Text()
    {
        std::string text;
        if (!std::getline(words >> std::ws, text))
            throw DriveError("Expected a name");
        return std::string(Strings::Trim(text));
    }

private:
    std::istringstream& words;
};

// Run is a plain function pointer, so a lambda in the table cannot capture anything; what it needs
// comes in as parameters. Usage serves the help alone, and has to be kept in step with the order
// in which Run reads its arguments.
struct Command
{
    std::string_view Name;
    std::string_view Usage;
    std::string_view Purpose;
    void (*Run)(Driver&, AutoPlayer&, Arguments&, Json& answer);
};

void Stick(Driver& driver, AutoPlayer&, Arguments& arguments, Json&)
{
    // Braces evaluate from left to right, so X is read before Y. Parentheses would leave the order
    // open.
    const Vec2 direction{arguments.Number(), arguments.Number()};
    driver.Stick(direction, arguments.Seconds());
}

void Auto(Driver&, AutoPlayer& player, Arguments& arguments, Json&)
{
    const float seconds = arguments.Seconds();
    // Without a step the time simply runs out, which is no failure. With one, as in "auto 60 5",
    // running out of time is an error.
    if (!arguments.HasMore())
        player.Play(seconds);
    else if (const int step = RoundToInt(arguments.Number()); !player.PlayUntilStep(step, seconds))
        throw DriveError(fmt::format("Step {} was not reached", step));
}

void Bench(Driver& driver, AutoPlayer&, Arguments& arguments, Json& answer)
{
    // The figures go in beside "ok" at the top level, so their names must differ from those of the
    // state that Commands::Run adds afterwards, which would overwrite them.
    answer.update(*ToJson(Benchmark::Run(driver, arguments.Seconds())));
}

constexpr Command COMMANDS[] = {
    {"wait", "S", "run S seconds of the game",
     [](Driver& driver, AutoPlayer&, Arguments& arguments, Json&) { driver.Wait(arguments.Seconds()); }},
    {"stick", "X Y S", "hold the joystick for S seconds", Stick},
    {"walk", "NAME", "steer the player to a scene object",
     [](Driver& driver, AutoPlayer&, Arguments& arguments, Json&) { driver.Walk(arguments.Text()); }},
    {"tap", "NAME", "press a UI object",
     [](Driver& driver, AutoPlayer&, Arguments& arguments, Json&) { driver.Tap(arguments.Text()); }},
    {"back", "", "press the back key", [](Driver& driver, AutoPlayer&, Arguments&, Json&) { driver.Back(); }},
    {"away", "S", "spend S seconds in the background",
     [](Driver& driver, AutoPlayer&, Arguments& arguments, Json&) { driver.Away(arguments.Seconds()); }},
    {"shot", "FILE", "draw the frame into a PNG",
     [](Driver& driver, AutoPlayer&, Arguments& arguments, Json&) { driver.Shot(arguments.Text()); }},
    {"auto", "S [STEP]", "play automatically for S seconds, or until that tutorial step", Auto},
    {"bench", "S", "play automatically for S seconds, drawing and timing every frame", Bench},
};

void Dispatch(Driver& driver, AutoPlayer& player, const std::string& line, Json& answer)
{
    std::istringstream words(line);
    std::string name;
    words >> name;
    const auto command = std::ranges::find(COMMANDS, name, &Command::Name);
    // A blank line ends up here too, as a command with an empty name.
    if (command == std::end(COMMANDS))
        throw DriveError(fmt::format("Unknown command \"{}\"", name));
    if (driver.Host().Engine().IsQuitRequested())
        throw DriveError("The game has quit");
    Arguments arguments(words);
    command->Run(driver, player, arguments, answer);
}

}

std::string DescribeCommands()
{
    std::string text = "Commands, one a line on standard input:\n";
    // Name and usage are padded together to 16 characters, but not cut: a longer pair would push
    // its purpose out of the column.
    for (const Command& command : COMMANDS)
        text += fmt::format("  {:<16}{}\n", fmt::format("{} {}", command.Name, command.Usage), command.Purpose);
    return text;
}

Commands::Commands(Driver& driver) : driver(driver), player(std::make_unique<AutoPlayer>(driver)) {}

// Defined here, where AutoPlayer is a complete type, since the header only declares it and the
// unique_ptr has to delete it.
Commands::~Commands() = default;

std::string Commands::Run(const std::string& line)
{
    Json answer{{"ok", true}};
    try
    {
        Dispatch(driver, *player, line, answer);
    }
    catch (const std::exception& error)
    {
        answer["ok"] = false;
        answer["error"] = error.what();
    }
    // Added after a failure too, so the caller can see where the game was left. The time is
    // rounded to hundredths: 12.3456 becomes 12.35.
    answer.update({{"seconds", std::round(driver.Seconds() * 100) / 100},
                   {"errors", driver.Errors().size()},
                   {"loaded", driver.IsLoaded()},
                   {"location", driver.Location()},
                   {"tutor_step", driver.TutorStep()},
                   {"money1", driver.Money1()},
                   {"money2", driver.Money2()},
                   {"windows", driver.Windows()},
                   {"locks", driver.Locks()},
                   {"buttons", driver.Buttons()}});
    return JsonText(answer);
}

}
