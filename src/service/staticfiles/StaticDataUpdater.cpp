/*
 * Asks the server for newer static data of the player's group and writes what comes into that
 * group's folder. `Update` waits for the connection, `Refresh` sends the versions that the
 * operation gathers, `UpdateFromRawResponse` cuts the answer into `Files`, and `Save` stores them
 * once no lock is held. The lock and the checked groups sit in one `RefreshState` of the process,
 * which the free functions share. Code that calls `LockStaticFiles` has to call
 * `UnlockStaticFiles` afterwards, or the save keeps waiting.
 */
#include "service/staticfiles/StaticDataUpdater.h"

#include "core/Game.h"
#include "engine/base/Process.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "player/UserData.h"
#include "service/provider/IServiceProvider.h"
#include "service/staticfiles/FileResourcesLoader.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tillwave
{
namespace
{

using Answer = UpdateStaticDataOperation::Response;

struct RefreshState
{
    // Set only while the files are locked; everyone who waits shares this promise.
    std::optional<Promise<>> Lock;
    std::vector<std::int64_t> CheckedGroups;
};

/// Takes a line of at least `count` pieces off the text.
std::vector<std::string> TakeHeader(std::u16string_view& text, std::size_t count)
{
    // The line feed parts the header from what follows, and the view then starts just after it:
    // "items;12;5\nhello" gives three pieces and leaves "hello".
    const std::size_t end = text.find(u'\n');
    if (end == text.npos)
        throw std::runtime_error("A static-data header has no end");

    std::vector<std::string> pieces = Strings::Split(Strings::FromUtf16(text.substr(0, end)), ';');
    if (pieces.size() < count)
        throw std::runtime_error("A static-data header is too short");
    text.remove_prefix(end + 1);
    return pieces;
}

template <class Number>
Number HeaderNumber(const std::string& piece)
{
    if (const std::optional<Number> number = Strings::Parse<Number>(piece))
        return *number;
    throw std::runtime_error("A static-data header lacks a number");
}

/// The name becomes part of a path.
bool IsPlainName(std::string_view name)
{
    // There is no dot, slash or backslash here, so a name like "../x" is refused and cannot lead
    // out of the group's folder.
    constexpr std::string_view ALLOWED = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    return !name.empty() && name.find_first_not_of(ALLOWED) == name.npos;
}

bool Save(std::int64_t groupNumber, const Answer& answer)
{
    FileVersionsByGroup& group = FileResourcesLoader::GetGroup(groupNumber);
    for (const auto& [name, file] : answer.Files)
        group.SaveFileWithVersion(name, file.Data, file.Version);
    // The version of the whole goes last, so that a stop halfway through the files does not leave
    // it recorded ahead of them.
    group.SaveFileWithVersion(FileResourcesLoader::MODEL_DATA_FILE, ToJsonText(answer.ModelData),
                              answer.ModelData.Version);
    GameLogger::Debug("[StaticDataUpdater] All files updated");
    // False when the answer held only its head line; the model version is saved even then.
    return !answer.Files.empty();
}

Promise<bool> Refresh()
{
    const std::int64_t group = Game::User().Group();
    // Group 0 is no test group, so it is never asked about. It and the checked groups count as
    // "nothing came" and send no request.
    if (group <= 0 || std::ranges::count(StaticDataUpdater::CheckedGroupsInCurrentSession(), group) > 0)
        return Promise<bool>::Resolved(false);

    return Game::ServiceProvider()
        .RequestPromise(UpdateStaticDataOperation(group))
        .Then([group](const std::shared_ptr<Answer>& answer) {
            // The inner lambda copies the shared pointer, which keeps the answer alive while the
            // lock lasts. The group is the one asked about, even if the player's group changes
            // meanwhile.
            return StaticDataUpdater::WaitUnlockStaticFiles().Then([=] { return Save(group, *answer); });
        });
}

}

void UpdateStaticDataOperation::Response::UpdateFromRawResponse(std::string_view text)
{
    // Lengths count UTF-16 units, so the text is converted before it is cut. An "é" is two bytes
    // in UTF-8 but one unit here, and byte offsets would drift from the first such letter on.
    const std::u16string units = Strings::ToUtf16(text);
    std::u16string_view rest = units;
    if (rest.starts_with(u'\uFEFF'))
        rest.remove_prefix(1);

    const std::vector<std::string> head = TakeHeader(rest, 2);
    ModelData = {HeaderNumber<int>(head[0]), HeaderNumber<std::int64_t>(head[1])};
    Files.clear();

    while (!rest.empty())
    {
        const std::vector<std::string> header = TakeHeader(rest, 3);
        const std::string& name = header[0];
        const int version = HeaderNumber<int>(header[1]);
        const int length = HeaderNumber<int>(header[2]);
        // Checked against what is left after the header, because `remove_prefix` past the end is
        // undefined. A length equal to the rest is fine and ends the loop; 0 gives an empty file.
        if (length < 0 || length > std::ssize(rest))
            throw std::runtime_error("A static-data file has a wrong length");

        // A refused file is only logged, and of two with one name the first stays.
        if (!IsPlainName(name))
            GameLogger::Error(fmt::format("[StaticDataUpdater] Bad file name {}", name));
        else if (Files.contains(name))
            GameLogger::Error(fmt::format("[StaticDataUpdater] File {} came twice", name));
        else
            Files[name] = {Strings::FromUtf16(rest.substr(0, length)), version};
        // Runs for refused files too, since the next header begins right after this text.
        rest.remove_prefix(length);
    }
}

UpdateStaticDataOperation::UpdateStaticDataOperation(std::int64_t group) : Group(group)
{
    for (const std::string& name : StaticDataFileName::All())
        Files.push_back({name, FileResourcesLoader::GetGroup(group).GetMax(name)});
}

void UpdateStaticDataOperation::Describe(Fields<UpdateStaticDataOperation>& fields)
{
    fields.Add("files", &UpdateStaticDataOperation::Files, Write::Always);
    fields.Add("model_grp", &UpdateStaticDataOperation::Group, Write::Always);
}

Promise<bool> StaticDataUpdater::Update()
{
    const Promise<bool> result;
    Game::ServiceProvider().OnConnect().Then(Refresh).Then([result](bool anyCame) { result.Resolve(anyCame); });
    return result;
}

void StaticDataUpdater::LockStaticFiles()
{
    // Locks do not count: a second one keeps the first promise, and a single unlock ends both. A
    // fresh promise here would leave those who already wait on the old one pending forever.
    if (std::optional<Promise<>>& lock = Process::Get<RefreshState>().Lock; !lock)
        lock.emplace();
}

void StaticDataUpdater::UnlockStaticFiles()
{
    // The lock is cleared before the promise resolves, so a callback that this sets off finds the
    // files unlocked and may lock them again. Without a lock nothing happens.
    if (const std::optional<Promise<>> lock = std::exchange(Process::Get<RefreshState>().Lock, std::nullopt))
        lock->Resolve();
}

Promise<> StaticDataUpdater::WaitUnlockStaticFiles()
{
    return Process::Get<RefreshState>().Lock.value_or(Promise<>::Resolved());
}

std::vector<std::int64_t>& StaticDataUpdater::CheckedGroupsInCurrentSession()
{
    return Process::Get<RefreshState>().CheckedGroups;
}

}
