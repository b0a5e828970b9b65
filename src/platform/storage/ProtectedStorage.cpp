#include "platform/storage/ProtectedStorage.h"

#include "engine/base/Encoding.h"
#include "engine/base/Fields.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Process.h"

#include <libsecret/secret.h>

namespace tillwave
{
namespace
{

class FileStorage : public ProtectedStorage
{
public:
    explicit FileStorage(const std::filesystem::path& dataFolder) : file(dataFolder / "credentials.json")
    {
        const std::optional<std::string> text = Files::ReadKept(file);
        if (text && !Restore(*text))
            Log::Warning("[ProtectedStorage] The stored credentials are damaged");
    }

protected:
    void Store(const std::string& text) override { Files::Replace(file, text, Files::Access::OwnerOnly); }

    std::filesystem::path file;
};

/// All the values are one secret of the keyring. The file exists only while the keyring does not take them.
class KeyringStorage final : public FileStorage
{
public:
    explicit KeyringStorage(const std::filesystem::path& dataFolder)
        : FileStorage(dataFolder), idFile(dataFolder / "keyring_id"), id(Files::ReadKept(idFile).value_or(""))
    {
        if (id.empty() || std::filesystem::exists(std::filesystem::symlink_status(file)))
            return;
        gchar* secret = secret_password_lookup_sync(&SCHEMA, nullptr, nullptr, "id", id.c_str(), nullptr);
        if (!secret || !Restore(secret))
            Log::Warning("[ProtectedStorage] The keyring does not give the stored credentials");
        secret_password_free(secret);
    }

private:
    static inline const SecretSchema SCHEMA{
        "tillwave.Credentials", SECRET_SCHEMA_NONE, {{"id", SECRET_SCHEMA_ATTRIBUTE_STRING}}};

    void Store(const std::string& text) override
    {
        const std::string wantedId = id.empty() ? SecureRandomHex(16) : id;
        keyringWorks =
            keyringWorks && secret_password_store_sync(&SCHEMA, SECRET_COLLECTION_DEFAULT, "Tillwave account",
                                                       text.c_str(), nullptr, nullptr, "id", wantedId.c_str(), nullptr);
        if (!keyringWorks)
            return FileStorage::Store(text);
        if (id.empty())
            Files::Replace(idFile, wantedId, Files::Access::OwnerOnly);
        id = wantedId;
        std::filesystem::remove(file);
    }

    std::filesystem::path idFile;
    std::string id;

    /// A refusal may have cost a time-out or a prompt, so it is asked for only once in a run.
    bool keyringWorks = true;
};

}

ProtectedStorage& ProtectedStorage::Get()
{
    return Process::Get<ProtectedStorage>();
}

std::shared_ptr<ProtectedStorage> ProtectedStorage::InFile(const std::filesystem::path& dataFolder)
{
    return std::make_shared<FileStorage>(dataFolder);
}

std::shared_ptr<ProtectedStorage> ProtectedStorage::InKeyring(const std::filesystem::path& dataFolder)
{
    return std::make_shared<KeyringStorage>(dataFolder);
}

std::optional<std::string> ProtectedStorage::Read(const std::string& key) const
{
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

void ProtectedStorage::Write(const std::string& key, std::string value)
{
    if (Read(key) == value)
        return;
    values[key] = std::move(value);
    Flush();
}

void ProtectedStorage::Erase(const std::string& key)
{
    if (values.erase(key) > 0)
        Flush();
}

bool ProtectedStorage::Restore(const std::string& text)
{
    try
    {
        // A key or an id is text: any other value is damage, not a number to pass off as a key.
        const RawJson json = RawJson::Parse(text);
        JsonAccess::ReadMembers(*json, [](const std::string&, const Json& value) {
            if (!JsonAccess::IsText(value))
                throw JsonError("not text");
        });
        values = FromJson<decltype(values)>(*json);
        return true;
    }
    catch (const JsonError&)
    {
        // Its message may quote the text, so it is not passed on.
        return false;
    }
}

void ProtectedStorage::Flush()
{
    try
    {
        Store(ToJsonText(values));
    }
    catch (const std::exception& error)
    {
        Log::Warning(std::string("[ProtectedStorage] Cannot save: ") + error.what());
    }
}

}
