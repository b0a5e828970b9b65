// The names and versions of the static-data files.
#pragma once

#include "engine/base/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tillwave
{

namespace StaticDataFileName
{

inline constexpr const char* ITEMS = "items";
inline constexpr const char* SETTINGS = "sett";
inline constexpr const char* DROPS = "drops";
inline constexpr const char* SHOP = "shop";
inline constexpr const char* BANK = "bank";
inline constexpr const char* BANK_PACKS = "bank_packs";
inline constexpr const char* ENTITIES = "entity";
inline constexpr const char* MAP_DATAS = "locations";
inline constexpr const char* QUESTS = "quests";
inline constexpr const char* OFFLINE_REWARDS = "passive_income";

/// The texts of the current locale.
std::string Lang();
/// The ten tables in the order above, then `Lang`.
std::vector<std::string> All();

}

/// File name to version; a name that is missing has version 0.
using FileVersions = OrderedMap<std::string, std::int64_t>;

struct FileWithVersion
{
    std::string Name;
    std::int64_t Version = 0;

    static void Describe(Fields<FileWithVersion>& fields);
};

/// The version of a group's data as a whole.
struct ModelVersionData
{
    std::int64_t Version = 0;
    std::int64_t Time = 0;

    static void Describe(Fields<ModelVersionData>& fields);
};

}
