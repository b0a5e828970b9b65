#pragma once

#include <map>
#include <string>
#include <vector>

namespace tillwave
{

/// The texts of the current locale, by key. The locale and the list of locales outlast a reload; the texts do not.
class GameLocalization
{
public:
    static constexpr const char* DEFAULT = "en";

    static const std::string& Locale();
    static void SetLocale(std::string locale);

    /// What was typed into the debug console; empty when nothing was.
    static const std::string& DebugLocale();
    static void SetDebugLocale(std::string locale);

    static const std::vector<std::string>& AvailableLangs();
    static void AddLangsFromServer(const std::vector<std::string>& codes);

    /// The locale when texts can be had in it, else the default.
    static std::string GetValidLocale();

    void Load(std::map<std::string, std::string> table) { pairs = std::move(table); }
    bool IsLoaded() const { return !pairs.empty(); }
    bool ContainsKey(const std::string& key) const { return pairs.contains(key); }

    /// Puts the parameters in place of @1, @2 and so on. A missing key shows as "@key".
    std::string Localize(const std::string& key, const std::vector<std::string>& parameters = {}) const;

private:
    std::map<std::string, std::string> pairs;
};

}
