// The game service, through which every command is sent: see `CommandSender` and network/Operations.h.
#pragma once

#include "engine/async/Promise.h"
#include "service/network/Operation.h"

#include <string>

namespace tillwave
{

enum class LogType;

/// A command with a local handler is settled before `RequestPromise` returns, and a refusal resolves with the
/// response's `Error` set. Any other goes to the server, and rejects with `NoInternetException` or
/// `ServerLogicException`.
class IServiceProvider : public CommandSender
{
public:
    /// False once the account has been deleted.
    virtual bool IsValid() const = 0;

    /// The game server's base address.
    virtual const std::string& Server() const = 0;
    virtual void SetServer(const std::string& address) = 0;

    /// Resolves once the player is logged in.
    virtual Promise<> OnConnect() const = 0;

    virtual void SendLog(LogType type, const std::string& logText, const std::string& name = {}) = 0;

    /// Starts the login. A relogin keeps the session key.
    virtual void Init(bool relogin) = 0;
};

}
