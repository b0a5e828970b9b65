/*
 * Names the static-data files, the last one by locale, and ties the version records to their JSON
 * keys.
 */
#include "service/staticfiles/StaticDataFileName.h"

#include "core/GameLocalization.h"

namespace tillwave
{

std::string StaticDataFileName::Lang()
{
    return "lang_" + GameLocalization::GetValidLocale();
}

std::vector<std::string> StaticDataFileName::All()
{
    // `Lang` is asked on each call, so the last name follows the locale: "en" gives "lang_en".
    return {ITEMS, SETTINGS, DROPS, SHOP, BANK, BANK_PACKS, ENTITIES, MAP_DATAS, QUESTS, OFFLINE_REWARDS, Lang()};
}

void FileWithVersion::Describe(Fields<FileWithVersion>& fields)
{
    fields.Add("name", &FileWithVersion::Name, Write::Always);
    fields.Add("ver", &FileWithVersion::Version, Write::Always);
}

void ModelVersionData::Describe(Fields<ModelVersionData>& fields)
{
    fields.Add("ver", &ModelVersionData::Version, Write::Always);
    fields.Add("time", &ModelVersionData::Time, Write::Always);
}

}
