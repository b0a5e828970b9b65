// The commands that have no local handler and go straight to the game server.
#pragma once

#include "service/network/Operations.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// The player waits for these, and is told when they fail.
inline constexpr OperationOptions ATTENDED{.NeedCheckInternet = true, .NeedShowWindowError = true};

// The answer carries `Muid` and `MauthKey`, the pair that `GetProfileOperation` sends to
// `get_profile.php`. `COMMAND` names a `File` here; commands such as `GetServerOperation` name an
// `Action` instead.
struct RegisterOperation
{
    struct Response : BaseResponse
    {
        std::string Muid;
        std::string MauthKey;
        // 0 also when the answer does not have it; `GetServerOperation::Response` keeps the same
        // key optional and can tell the two apart.
        int WaitModel = 0;
        bool GDPR = false;

        static void Describe(Fields<Response>& fields);
    };

    static constexpr Command COMMAND{.File = "reg_guest.php"};
    std::string SocialNetwork;
    std::string Model;
    int Group = 0;
    RawJson ConversionData;
    std::string AttributionId;

    static void Describe(Fields<RegisterOperation>& fields);
};

// Trades the `Muid` pair for the `Uid` pair. The caller must fill both members, since nothing here
// reads the stored account.
struct GetProfileOperation
{
    struct Response : BaseResponse
    {
        std::string Uid;
        std::string AuthKey;

        static void Describe(Fields<Response>& fields);
    };

    static constexpr Command COMMAND{.File = "get_profile.php"};
    std::string SocialNetwork;
    std::string Muid;
    std::string MauthKey;

    static void Describe(Fields<GetProfileOperation>& fields);
};

/// Looks up the account that belongs to a social network's sign-in.
struct GetSNUserInfoOperation
{
    // Has the fields of an account directly, not nested: its `Uid` and `AuthKey` are those of the
    // account found.
    struct Response : BaseResponse, ServerRemoteUser
    {
        static void Describe(Fields<Response>& fields);
    };

    static constexpr Command COMMAND{.File = "auth.php"};
    std::string AuthToken;
    std::string AuthSn;
    std::string Code;

    static void Describe(Fields<GetSNUserInfoOperation>& fields);
};

struct GetServerOperation
{
    struct WebSocketSettings
    {
        std::string Host;
        int Port = 0;
        std::string Vhost;

        static void Describe(Fields<WebSocketSettings>& fields);
    };

    // The optional members tell a setting that was not sent from one that was sent as 0 or false.
    // For the plain ones, such as `Fps` and `PingInterval`, both look the same, so 0 can mean not
    // given.
    struct Response : BaseApiResponse
    {
        std::string ServerAddress;
        std::vector<std::string> Langs;
        int MaxCrashForSession = 0;
        std::string CrashUrl;
        int CrashlogDelay = 0;
        std::optional<int> LogsBatch;
        std::optional<int> RequestTimeout;
        std::optional<int> WaitModel;
        std::vector<std::string> ProfileUpdateActions;
        std::optional<bool> AttributionEvents;
        std::optional<bool> AnalyticsEvents;
        std::optional<bool> FacebookEvents;
        int Fps = 0;
        int PingInterval = 0;
        std::optional<bool> EndStars;
        std::optional<WebSocketSettings> WebSockets;
        bool NeedFbDelete = false;

        static void Describe(Fields<Response>& fields);
    };

    static constexpr Command COMMAND{.Action = "server", .Options = {.NeedShowWindowError = true}};
    /// The game started with an empty action log.
    bool CleanSeq = false;
    // Gathered anew for each operation that is made without its own `Device`, and from then on a
    // fixed snapshot.
    DeviceInfo Device = GatherDeviceInfo(false);

    static void Describe(Fields<GetServerOperation>& fields);
};

struct ServerUserInfoOperation
{
    static constexpr Command COMMAND{"info_server"};
    /// Keeps the session key.
    bool Relogin = false;

    static void Describe(Fields<ServerUserInfoOperation>& fields);
};

/// A batch of the action log.
struct LogQueriesOperation
{
    static constexpr Command COMMAND{"fllogs2"};
    // The type that `ActionLog::Oldest` gives, so a batch can go in without being parsed again.
    std::vector<RawJson> Logs;

    static void Describe(Fields<LogQueriesOperation>& fields);
};

// The commands travel as raw JSON, so their types are unknown here. Their answers come back in
// `Responses`, in the same order.
struct MultiRequestOperation
{
    static constexpr Command COMMAND{"requests"};
    std::vector<RawJson> Requests;

    static void Describe(Fields<MultiRequestOperation>& fields);
};

struct SendUserProfileToServerOperation
{
    static constexpr Command COMMAND{"profile"};
    // Shared, not copied: a change made to the user before the operation is written goes out too.
    std::shared_ptr<ServerUser> User;

    static void Describe(Fields<SendUserProfileToServerOperation>& fields);
};

// Sends no fields, hence no `Describe`, as with `LocalResetMovesOperation` and
// `LoadUserOperation`.
struct FBDeleteConfirmOperation
{
    static constexpr Command COMMAND{.Action = "fb_delete", .Options = ATTENDED};
};

struct LocalResetMovesOperation
{
    static constexpr Command COMMAND{"reset_moves"};
};

struct DeleteProfileOperation
{
    struct Response : BaseApiResponse
    {
        // False unless the answer says otherwise, so an answer without the key counts as no
        // success.
        bool Success = false;

        static void Describe(Fields<Response>& fields);
    };

    static constexpr Command COMMAND{.Action = "unlink", .Options = ATTENDED};
    /// The word that the player typed.
    std::string Confirm;
    std::string AdvertId;

    static void Describe(Fields<DeleteProfileOperation>& fields);
};

struct LoadUserOperation
{
    static constexpr Command COMMAND{"load_profile"};
};

struct SaveUserInfoOperation
{
    // `NeedLog` is switched off for this command; its `Data` is a whole response, profile
    // included.
    static constexpr Command COMMAND{.Action = "save_user_profile", .NeedLog = false};
    /// The answer to `LoadUserOperation`.
    ResponsePtr Data;

    static void Describe(Fields<SaveUserInfoOperation>& fields);
};

struct OfferWindowShowedOperation
{
    static constexpr Command COMMAND{"offer_win"};
    std::string OfferType;
    int OfferId = 0;

    static void Describe(Fields<OfferWindowShowedOperation>& fields);
};

}
