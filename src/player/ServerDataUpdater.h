#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"

#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

struct BaseApiResponse;
struct ServerUser;

/// The one place where a response, from the server or from a local handler, is applied to the player's state.
/// It outlives reloads.
class ServerDataUpdater : public Lifetime
{
public:
    /// For each profile record of a response: its uid, the record (may be null), and whether the server sent it.
    Signal<const std::string&, const std::shared_ptr<ServerUser>&, bool> UpdatedUser;

    /// A response that demands a newer version, or belongs to another session, is reported and not applied.
    void Update(const BaseApiResponse& response);

    /// `Update` as a step of a promise chain: `RequestPromise(...).Then(ServerDataUpdater::Apply)`.
    static void Apply(const std::shared_ptr<BaseApiResponse>& response);

    /// Shows the response's message, or runs it when it is a "/command".
    void CheckServerMessages(const BaseApiResponse& response);
    void CheckPayment(const BaseApiResponse& response);
    void ResetMoves();

    static void OnForceChangeUid(const std::string& uid, const std::string& authKey);
    static void OnInstallRef(const std::string& installRef);

    /// Resolves once the last payment is no longer locked and no window is open.
    const Promise<>& PaymentPromise() const { return paymentPromise; }

    Promise<> WaitToUnlockPayment() const;
    void LockPaymentPromise();
    void LockPaymentByPromise(const Promise<>& promise);
    void UnlockPaymentPromise();

private:
    void UpdatePlayer(const BaseApiResponse& response);
    void UpdateUsers(const BaseApiResponse& response);

    Promise<> paymentPromise = Promise<>::Resolved();
    std::optional<Promise<>> paymentLock;
};

}
