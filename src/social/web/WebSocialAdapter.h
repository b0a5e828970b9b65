#pragma once

#include "social/AbstractSocialAdapter.h"
#include "social/ExternalInterface.h"
#include "social/SocialJson.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// What the adapters inside a network's page share. The player is always signed in there. The page answers an API
/// call under the id it was sent with, and a dialog through a callback of its own.
class WebSocialAdapter : public AbstractSocialAdapter
{
public:
    /// From the launch variable "wp": "a=1_b=2".
    RawJson WallParams() const override;

protected:
    using Ids = std::vector<std::string>;

    /// The one open dialog of a kind. Its answer names no request, so a new one takes the place of the old.
    class Dialog
    {
    public:
        /// Rejects the request that it replaces.
        Promise<RawJson> Await();

        /// Calls the page function that opens it, and awaits the answer.
        Promise<RawJson> Open(const std::string& function, const auto&... arguments)
        {
            const Promise<RawJson> opened = Await();
            ExternalInterface::CallFromIframe(function, arguments...);
            return opened;
        }

        bool IsOpen() const { return answer.IsPending(); }

        /// Both do nothing while none is open.
        void Resolve(const RawJson& data) const { Promise(answer).Resolve(data); }
        void Reject(const std::string& why) const { Promise(answer).Reject(MakeError(why)); }

        const Promise<RawJson>& Answer() const { return answer; }

    private:
        Promise<RawJson> answer = Promise<RawJson>::Rejected();
    };

    WebSocialAdapter(std::string name, std::string sn, Params params);

    /// Has the page's "apiCallback" answer the calls made with `CallWithId`.
    void ListenForApiAnswers();
    Promise<RawJson> CallWithId(const std::string& function, std::vector<RawJson> arguments);

    /// Has the page open the dialog that the object describes.
    Promise<RawJson> CallUi(const RawJson& dialog);

    /// A step that rejects an answer with an "error", and passes any other on.
    static RawJson RefuseError(const RawJson& answer);

    /// Has that callback of the page answer the dialog with its data.
    void ListenForDialog(const std::string& callback, const Dialog& dialog);

    /// The ids of one page of friends, counted from 0.
    Ids PageOf(const Ids& ids, int page) const;

    /// Rejects an answer that is not a list.
    static Promise<SocialProfiles> ProfilesOf(const RawJson& answer, const SocialJson::ProfileReader& read);

    /// Keeps it as the player's; rejects when there is none.
    Promise<SocialProfilePtr> CacheProfile(const SocialProfilePtr& profile);
    Promise<SocialProfilePtr> CacheFirstProfile(const SocialProfiles& profiles);

    static std::optional<TransactionQueueData> ReadTransaction(const RawJson& data, const std::string& positionKey);

    /// The community's address below `baseAddress`; empty when the launch names none.
    std::string CommunityBelow(const std::string& baseAddress) const;

    /// An object of the "key=value" items; empty when any item is not one.
    static RawJson ParsePairs(const std::string& text, char separator);

    /// The answer for an invitation whose outcome the page does not tell.
    static Promise<RawJson> NobodyInvited();

    Dialog payment;
    Dialog subscription;
    Dialog request;

private:
    void OnApiAnswer(const RawJson& message);

    std::map<int, Promise<RawJson>> calls;
    int nextCallId = 0;
};

}
