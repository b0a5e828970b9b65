#include "platform/storage/Preferences.h"

#include "engine/async/Threads.h"
#include "engine/base/Files.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Process.h"

#include <optional>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

/// Safe on any thread. Gives a warning for the first of a row of failures.
std::optional<std::string> Store(const std::filesystem::path& file, const auto& values, std::atomic<bool>& failing)
{
    Json json = Json::object();
    for (const auto& [key, value] : values)
        std::visit([&, &name = key](const auto& held) { json[name] = held; }, value);
    try
    {
        Files::Replace(file, JsonText(json));
        failing = false;
    }
    catch (const std::system_error& error)
    {
        if (!failing.exchange(true))
            return std::string("[Preferences] Cannot save: ") + error.what();
    }
    return std::nullopt;
}

}

Preferences::Preferences(std::filesystem::path file) : file(std::move(file))
{
    Load();
}

Preferences& Preferences::Get()
{
    return Process::Get<Preferences>();
}

void Preferences::Load()
{
    Background::WaitUntilIdle();
    const std::optional<std::string> text = Files::ReadKept(file);
    if (!text)
        return;
    try
    {
        JsonAccess::ReadMembers(ParseJson(*text), [this](const std::string& key, const Json& value) {
            if (value.is_number_integer())
                values[key] = value.get<std::int64_t>();
            else if (value.is_string())
                values[key] = value.get<std::string>();
        });
    }
    catch (const JsonError& error)
    {
        Log::Warning(std::string("[Preferences] Starting afresh, the file is damaged: ") + error.what());
    }
}

int Preferences::GetInt(const std::string& key, int fallback) const
{
    const std::int64_t value = GetLong(key, fallback);
    return std::in_range<int>(value) ? static_cast<int>(value) : fallback;
}

std::int64_t Preferences::GetLong(const std::string& key, std::int64_t fallback) const
{
    const auto found = values.find(key);
    const auto* number = found == values.end() ? nullptr : std::get_if<std::int64_t>(&found->second);
    return number ? *number : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const
{
    const auto found = values.find(key);
    const auto* text = found == values.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text ? *text : fallback;
}

void Preferences::Set(const std::string& key, Value value)
{
    const auto [entry, added] = values.try_emplace(key, value);
    changed |= added || entry->second != value;
    entry->second = std::move(value);
}

void Preferences::DeleteKey(const std::string& key)
{
    changed |= values.erase(key) > 0;
}

void Preferences::DeleteKeysStartingWith(const std::string& prefix)
{
    changed |= std::erase_if(values, [&](const auto& entry) { return entry.first.starts_with(prefix); }) > 0;
}

void Preferences::Save()
{
    Background::WaitUntilIdle();
    if (!NeedsSaving())
        return;

    changed = false;
    if (const std::optional<std::string> warning = Store(file, values, *failing))
        Log::Warning(*warning);
}

void Preferences::SaveLater()
{
    if (!NeedsSaving())
        return;

    changed = false;
    Background::Run([file = file, values = values, failing = failing, mainThread = MainThread::Get()] {
        if (const std::optional<std::string> warning = Store(file, values, *failing))
            mainThread.Post([line = *warning] { Log::Warning(line); });
    });
}

}
