#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/base/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// What the game needs of the social networks' sign-in SDKs. They call back later, and on the main thread unless
/// they say otherwise.
namespace tillwave
{

struct SignInToken
{
    std::string Text;
    std::string UserId;
    std::vector<std::string> Permissions;
};

class VkSdk
{
public:
    struct Answer
    {
        /// Set when the call failed.
        std::optional<std::string> Error;
        std::string Text;
    };

    virtual ~VkSdk() = default;

    /// None while nobody is signed in.
    virtual std::optional<SignInToken> CurrentToken() const = 0;

    /// Ends in one of the two signals.
    virtual void SignIn() = 0;
    virtual void SignOut() = 0;
    Signal<> LoggedIn;
    Signal<> AccessDenied;

    /// `address` is a method of the API with its query.
    virtual Promise<Answer> Call(const std::string& address) = 0;
};

/// It is started through `AppEventsSdk`, which is the same SDK as analytics sees it.
class FacebookSdk
{
public:
    struct ShareResult
    {
        bool Cancelled = false;
        std::string Error;
    };

    virtual ~FacebookSdk() = default;

    /// None while nobody is signed in.
    virtual std::optional<SignInToken> CurrentToken() const = 0;

    /// Resolves when the dialog is over, whatever came of it.
    virtual Promise<> SignIn(const std::vector<std::string>& readPermissions) = 0;
    virtual void SignOut() = 0;

    /// A Graph API request; null when it gave no answer.
    virtual Promise<RawJson> Get(const std::string& path) = 0;
    virtual Promise<ShareResult> ShareToFeed(const std::string& link) = 0;

    /// False while one of its dialogs covers the game.
    Signal<bool> GameShown;
};

class GoogleSignInSdk
{
public:
    struct Configuration
    {
        std::string WebClientId;
        bool RequestIdToken = false;
    };

    struct User
    {
        std::string UserId;
        std::string DisplayName;
        std::string ImageUrl;
    };

    enum class Status
    {
        Completed,
        Cancelled,
        Failed
    };

    struct Result
    {
        GoogleSignInSdk::Status Status = Status::Failed;
        GoogleSignInSdk::User User;

        /// The code is empty for a failure that is not one of the SDK's own.
        std::string ErrorCode;
        std::string ErrorMessage;
    };

    virtual ~GoogleSignInSdk() = default;

    /// Set once for the process.
    std::optional<Configuration> Settings;

    /// `done` may be called on any thread.
    virtual void SignIn(std::function<void(const Result&)> done) = 0;
    virtual void SignOut() = 0;
};

class AppleSignInSdk
{
public:
    struct UserInfo
    {
        std::string UserId;
        std::string Email;
        std::string DisplayName;
        std::string IdToken;
    };

    virtual ~AppleSignInSdk() = default;

    /// Rejects with the plugin's error.
    virtual Promise<UserInfo> SignIn() = 0;
};

/// Where the Windows store build gets a Facebook access token. A build may have none.
class AccessTokenSource
{
public:
    virtual ~AccessTokenSource() = default;

    /// Empty when the player gives none.
    virtual Promise<std::string> RequestToken(const std::vector<std::string>& permissions) = 0;
};

}
