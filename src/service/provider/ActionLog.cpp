/*
 * Keeps log entries as immutable texts in a queue and moves them between memory, the file and the
 * batches to send. `Load` cuts the file into entries without parsing them, and `Oldest` parses
 * them only on the way out. A batch stays queued until `RemoveOldest` takes it off.
 */
#include "service/provider/ActionLog.h"

#include "engine/base/Strings.h"
#include "service/staticfiles/FileResourcesLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace tillwave
{
namespace
{

/// Where the text that opens at `at` closes; past the end when it does not.
std::size_t EndOfString(std::string_view text, std::size_t at)
{
    for (++at; at < text.size() && text[at] != '"'; ++at)
        if (text[at] == '\\')
            ++at;
    return at;
}

/// The objects of a JSON list, found by their brackets alone; none when the text is no such list.
std::vector<std::string_view> SplitObjects(std::string_view list)
{
    if (!list.starts_with('[') || !list.ends_with(']'))
        return {};

    std::vector<std::string_view> objects;
    std::size_t start = 0;
    int depth = 0;
    // Braces inside strings must not count, hence the jump over each string. A surplus closing
    // brace makes `depth` -1 and ends the loop, and any depth but 0 at the end discards everything
    // found.
    for (std::size_t at = 1; at < list.size() && depth >= 0; ++at)
    {
        if (list[at] == '"')
            at = EndOfString(list, at);
        else if (list[at] == '{' && depth++ == 0)
            start = at;
        else if (list[at] == '}' && --depth == 0)
            objects.push_back(list.substr(start, at + 1 - start));
    }
    return depth == 0 ? objects : std::vector<std::string_view>();
}

}

void ActionLog::Load()
{
    std::string text;
    try
    {
        text = FileResourcesLoader::NoGroup().ReadFile(LOG_FILE_NAME);
    }
    catch (const std::exception&)
    {
        return;
    }
    // Appends, so loading has to come before the first `Add`, or older entries would stand behind
    // newer ones.
    for (const std::string_view entry : SplitObjects(Strings::Trim(text)))
        entries.push_back(std::make_shared<const std::string>(entry));
}

void ActionLog::Save()
{
    if (std::exchange(wasSavedEmpty, entries.empty()) && entries.empty())
        return;

    // Two brackets, and a comma counted for each entry: texts of 10 and 20 characters give 34, one
    // more than needed.
    std::size_t size = 2;
    for (const auto& entry : entries)
        size += entry->size() + 1;

    const std::filesystem::path file = FileResourcesLoader::NoGroup().GetJsonPath(LOG_FILE_NAME);
    // Copies the pointers, not the texts, so entries added or removed afterwards do not touch what
    // is being written.
    FileResourcesLoader::WriteTextToFileLater(file, size, [size, saved = entries] {
        std::string list = "[";
        list.reserve(size);
        for (const auto& entry : saved)
            list.append(list.size() > 1 ? "," : "").append(*entry);
        list += ']';
        return list;
    });
}

void ActionLog::Clear()
{
    takesEntries = false;
    entries.clear();
    FileResourcesLoader::NoGroup().RemoveJson(LOG_FILE_NAME, false);
    // Keeps the next `Save` from making the removed file again.
    wasSavedEmpty = true;
}

void ActionLog::Add(const Json& entry)
{
    if (takesEntries)
        entries.push_back(std::make_shared<const std::string>(JsonText(entry)));
}

std::vector<RawJson> ActionLog::Oldest(std::size_t count)
{
    std::vector<RawJson> batch;
    // The batch size doubles as the index. An unreadable entry is erased and the next moves into
    // its place, so the batch matches the front of the queue, and its size is what `RemoveOldest`
    // needs.
    while (batch.size() < std::min(count, entries.size()))
    {
        const auto entry = entries.begin() + std::ssize(batch);
        try
        {
            batch.push_back(RawJson::Parse(**entry));
        }
        catch (const JsonError&)
        {
            entries.erase(entry);
        }
    }
    return batch;
}

void ActionLog::RemoveOldest(std::size_t count)
{
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries.size())));
}

}
