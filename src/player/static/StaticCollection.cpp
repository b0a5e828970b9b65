/*
 * Logs the two troubles of static tables: one that cannot be parsed, and keys that are missing
 * from one.
 */
#include "player/static/StaticCollection.h"

#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"

#include <fmt/core.h>

namespace tillwave
{

void ReportUnreadableTable(const JsonError& error)
{
    GameLogger::Error(fmt::format("A table cannot be read: {}", error.what()));
}

void MissingKeyLog::Report(std::string_view key, const std::type_info& table) const
{
    // `emplace` reports true only for a new key, so repeated lookups of the same gap log it once
    // per `MissingKeyLog`.
    if (reported.emplace(key).second)
        GameLogger::Error(fmt::format("Element '{}' not found in collection {}", key, Strings::TypeName(table)));
}

}
