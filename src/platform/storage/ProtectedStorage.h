#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

/// Credentials by key, out of other users' reach. Every change is stored at once. This base keeps them in memory only.
class ProtectedStorage
{
public:
    virtual ~ProtectedStorage() = default;

    static ProtectedStorage& Get();

    /// In a file of the data folder that only its owner can read.
    static std::shared_ptr<ProtectedStorage> InFile(const std::filesystem::path& dataFolder);

    /// In the user's keyring, under a random id kept in the data folder; in the file where no keyring runs.
    static std::shared_ptr<ProtectedStorage> InKeyring(const std::filesystem::path& dataFolder);

    std::optional<std::string> Read(const std::string& key) const;
    void Write(const std::string& key, std::string value);
    void Erase(const std::string& key);

protected:
    /// Takes over the values in a text that `Store` was given; false when it is not one.
    bool Restore(const std::string& text);

private:
    /// Keeps the text that holds all the values, or throws.
    virtual void Store(const std::string& /*text*/) {}

    void Flush();

    std::map<std::string, std::string> values;
};

}
