/*
 * Reads the static files of a group one by one into a single ParsedStaticData, spread over frames.
 * Parse builds a chain of promises with one step per file; the steps share one Reader, which picks
 * the target by the file's name and times the current slice. A plain table that cannot be read
 * stays as it was made, whereas missing texts reject the whole chain. The versions are read in a
 * last step, which hands out the result.
 */
#include "player/static/StaticDataParser.h"

#include "engine/base/Strings.h"
#include "engine/base/Time.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "service/staticfiles/FileResourcesLoader.h"

#include <stdexcept>

#include <fmt/core.h>

namespace tillwave::StaticDataParser
{

namespace
{

constexpr double SLICE_SECONDS = 0.2;
constexpr const char* FALLBACK_TEXTS = "lang_en";

struct LanguageFile
{
    // Optional, so that LoadTexts can refuse a file without "lang" and still take one whose map is
    // empty.
    std::optional<std::map<std::string, std::string>> Texts;

    static void Describe(Fields<LanguageFile>& fields) { fields.Add("lang", &LanguageFile::Texts); }
};

class Reader
{
public:
    explicit Reader(int group) : group(group) {}

    const std::shared_ptr<ParsedStaticData> Parsed = std::make_shared<ParsedStaticData>();

    void LoadFile(const std::string& name)
    {
        using namespace StaticDataFileName;
        const auto take = [&]<class T>(const char* file, T& target) {
            if (name == file)
                Load(name, [&](const Json& json) { target = FromJson<T>(json); });
        };
        // The built-in scenes, the list of shops and the code name every built-in row of these by its id and code, and
        // the stored progress is made of them: a downloaded copy is taken, but a built-in row that it drops or calls
        // otherwise stays as it was built, or a shop would not play.
        const auto takeKeepingBuiltIn = [&]<class Row>(const char* file, StaticRows<Row>& target) {
            if (name != file)
                return;
            Load(name, [&](const Json& json) { target = FromJson<StaticRows<Row>>(json); });
            // The comparison is with the copy built in for the requested group, even if the rows
            // above came from group 1. With a built-in row 5 called "a", a downloaded row 5 called
            // "b" is replaced and 5 goes into the warning; downloaded rows under other ids stay.
            const std::optional<StaticRows<Row>> builtIn =
                FileResourcesLoader::GetGroup(group).LoadJsonFromResources<StaticRows<Row>>(name);
            std::vector<std::string> kept;
            for (const auto& [id, row] : builtIn.value_or(StaticRows<Row>()))
                if (const std::shared_ptr<Row> own = target.ValueOr(id);
                    !own || own->Id != id || own->ModelId != row->ModelId)
                {
                    target[id] = row;
                    kept.push_back(std::to_string(id));
                }
            // Called with an empty line when nothing was kept, so that the same complaint is
            // logged again if it comes back after a good file.
            StaticData::WarnOnce(fmt::format("kept_rows_{}", name),
                                 kept.empty() ? std::string()
                                              : fmt::format("The downloaded \"{}\" lacks the built-in rows {} or calls "
                                                            "them otherwise; they are kept as they were built",
                                                            name, Strings::Join(kept, ", ")));
        };
        takeKeepingBuiltIn(ITEMS, Parsed->Items);
        take(SETTINGS, Parsed->Settings);
        take(DROPS, Parsed->Drops);
        take(SHOP, Parsed->Shop);
        take(BANK, Parsed->Bank);
        take(BANK_PACKS, Parsed->BankPacks);
        takeKeepingBuiltIn(ENTITIES, Parsed->Entities);
        takeKeepingBuiltIn(MAP_DATAS, Parsed->MapDatas);
        take(QUESTS, Parsed->Quests);
        take(OFFLINE_REWARDS, Parsed->OfflineRewards);

        // Load tries group 1 by itself, so "lang_fr" in group 3 means up to four attempts: lang_fr
        // of 3 and of 1, then lang_en of 3 and of 1. Only when all fail does this throw.
        if (name.starts_with("lang") && !LoadTexts(name) && !LoadTexts(FALLBACK_TEXTS))
            throw std::runtime_error(fmt::format("Neither \"{}\" nor \"{}\" holds any texts", name, FALLBACK_TEXTS));
    }

    void LoadVersions()
    {
        // Taken from the requested group even where tables came from group 1; the model data below
        // has no fallback to group 1 either.
        FileVersionsByGroup& files = FileResourcesLoader::GetGroup(group);
        Parsed->Versions = files.GetMaxFilesVersion();
        Parsed->ModelVersionData = files.LoadJson<ModelVersionData>(FileResourcesLoader::MODEL_DATA_FILE);
    }

    bool IsSliceOver() const { return Time::Stopwatch() - sliceStart > SLICE_SECONDS; }
    void StartSlice() { sliceStart = Time::Stopwatch(); }

private:
    /// A throw from `read` refuses that copy of the file, and the store tries its other one.
    bool Load(const std::string& name, const std::function<void(const Json&)>& read) const
    {
        // A bare null counts as unreadable, not as an empty file, so the other copy and then group
        // 1 still get their turn.
        const auto readUnlessNull = [&](const Json& json) {
            if (JsonAccess::IsNull(json))
                throw JsonError(fmt::format("\"{}\" is null", name));
            read(json);
        };
        if (FileResourcesLoader::GetGroup(group).LoadJson(name, readUnlessNull))
            return true;
        if (group == StaticData::DEFAULT_GRP)
            return false;
        GameLogger::Warning(fmt::format("'{}' load failed from group {}, try load from group {}", name, group,
                                        StaticData::DEFAULT_GRP));
        return FileResourcesLoader::GetGroup(StaticData::DEFAULT_GRP).LoadJson(name, readUnlessNull);
    }

    bool LoadTexts(const std::string& name)
    {
        return Load(name, [&](const Json& json) {
            LanguageFile file = FromJson<LanguageFile>(json);
            if (!file.Texts)
                throw JsonError(fmt::format("\"{}\" has no \"lang\"", name));
            Parsed->Texts = std::move(*file.Texts);
        });
    }

    int group;
    double sliceStart = Time::Stopwatch();
};

}

Promise<std::shared_ptr<const ParsedStaticData>> Parse(Owner owner, const std::vector<std::string>& fileNames,
                                                       int group, StaticData::Progress progress)
{
    const auto reader = std::make_shared<Reader>(group);
    Promise<> chain = Promise<>::Resolved();
    for (std::size_t index = 0; index < fileNames.size(); ++index)
    {
        // Counts the files before this one, so with 10 files the last can report 0.9, and 1 is not
        // reported from here.
        const float share = static_cast<float>(index) / static_cast<float>(fileNames.size());
        // The name and the reader are captured by value, since a step may run after Parse has
        // returned and the caller's list is gone.
        chain = chain.Then(owner, [reader, progress, share, name = fileNames[index]] {
            reader->LoadFile(name);
            // Checked between files only, so one big file may overrun the slice.
            if (!reader->IsSliceOver())
                return Promise<>::Resolved();
            if (progress)
                progress(share);
            // The clock restarts after the frame; otherwise the slice would stay over and each
            // further file would cost a frame.
            return Utils::NextFrame().Then([reader] { reader->StartSlice(); });
        });
    }
    return chain.Then(owner, [reader]() -> std::shared_ptr<const ParsedStaticData> {
        reader->LoadVersions();
        return reader->Parsed;
    });
}

}
