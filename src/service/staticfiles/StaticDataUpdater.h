// Fetches the static-data files of the player's group that the server has in a newer version.
#pragma once

#include "engine/async/Promise.h"
#include "service/network/Operation.h"
#include "service/staticfiles/StaticDataFileName.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

struct UpdateStaticDataOperation
{
    struct FileWithVersionData
    {
        std::string Data;
        std::int64_t Version = 0;
    };

    /// The answer is not JSON: a line "version;time", then for each file a line "name;version;length" and that many
    /// UTF-16 code units of its text.
    struct Response : BaseApiResponse
    {
        ModelVersionData ModelData;
        OrderedMap<std::string, FileWithVersionData> Files;

        /// Throws for a text of any other form.
        void UpdateFromRawResponse(std::string_view text);
    };

    static constexpr Command COMMAND{"getrawfiles"};
    std::int64_t Group = 0;
    std::vector<FileWithVersion> Files;

    /// Lists the versions that the device has.
    explicit UpdateStaticDataOperation(std::int64_t group);

    static void Describe(Fields<UpdateStaticDataOperation>& fields);
};

namespace StaticDataUpdater
{

/// Waits for the login, then resolves with whether any file came. Stays pending when the request fails.
Promise<bool> Update();

/// While the tables are being read, downloaded files wait to be saved.
void LockStaticFiles();
void UnlockStaticFiles();
Promise<> WaitUnlockStaticFiles();

/// Groups that `Update` does not ask about; a reload empties the list.
std::vector<std::int64_t>& CheckedGroupsInCurrentSession();

}

}
