/*
 * Plays the four sign-in SDKs with made-up people, so the game can sign in and query friends
 * without a network. The SDK objects read one shared `SignInStandIn`: its `Answering` chooses how
 * requests end, its `People` supplies the data, and VK and Facebook calls are logged in its
 * `Requests`. VK, Facebook and Apple requests pass through `Verdict`, while Google's result is
 * delivered from a background thread. VK and Facebook keep a token from a granted sign-in until
 * `SignOut`; Google and Apple keep nothing. `Install` has to run before the game asks `Process`
 * for an SDK.
 */
#include "platform/signin/SignInStandIns.h"

#include "engine/async/Schedule.h"
#include "engine/async/Threads.h"
#include "engine/base/Encoding.h"
#include "engine/base/Process.h"
#include "engine/base/Strings.h"

#include <algorithm>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

constexpr const char* REFUSAL = "Test sign-in: refused";

SignInStandIn& Script()
{
    return Process::Get<SignInStandIn>();
}

/// Resolves in the next frame with whether the request succeeds, or never.
Promise<bool> Verdict()
{
    // The outcome is read when the request is made, so changing `Answering` afterwards leaves a
    // request already under way as it was. `Cancel` and `Fail` both come out as false; a caller
    // that must tell them apart has to look at `Answering` itself.
    const Outcome outcome = Script().Answering;
    if (outcome == Outcome::Silent)
        return {};
    return Schedule::Frames(1).Then([outcome] { return outcome == Outcome::Normal; });
}

// The text is random, so each sign-in yields a different token, while the user id stays the
// player's number as text, "100" by default.
SignInToken NewToken(std::vector<std::string> permissions = {})
{
    return {SecureRandomHex(16), std::to_string(Script().People.Player.Id), std::move(permissions)};
}

std::string FullName(const StandInPerson& person)
{
    return person.FirstName + " " + person.LastName;
}

// `describe` goes through `std::invoke`, so it can be a member pointer such as
// `&StandInPerson::Id` or a function such as `VkRecord`.
template <class Describe>
Json ListOf(const std::vector<StandInPerson>& people, Describe describe)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json list = Json::array();
    for (const StandInPerson& person : people)
        list.push_back(std::invoke(describe, person));
    return list;
}

Json VkRecord(const StandInPerson& person)
{
    return {{"id", person.Id},
            {"first_name", person.FirstName},
            {"last_name", person.LastName},
            {"photo_rec", person.Picture()},
            {"photo_medium_rec", person.Picture()}};
}

// Unlike in `VkRecord`, the id is text and the picture's address sits two levels down, under
// "picture" and "data".
Json GraphRecord(const StandInPerson& person)
{
    return {{"id", std::to_string(person.Id)},
            {"first_name", person.FirstName},
            {"last_name", person.LastName},
            {"picture", {{"data", {{"url", person.Picture()}}}}}};
}

class VkStandIn : public VkSdk, public Lifetime
{
public:
    std::optional<SignInToken> CurrentToken() const override { return token; }
    void SignOut() override { token.reset(); }

    void SignIn() override
    {
        Verdict().Then(this, [this](bool granted) {
            if (!granted)
                return AccessDenied.Emit();
            // The token is stored before the signal, so a handler of `LoggedIn` can already read
            // it from `CurrentToken`.
            token = NewToken();
            LoggedIn.Emit();
        });
    }

    Promise<Answer> Call(const std::string& address) override
    {
        // Logged before the outcome is known, so refused and unanswered calls are listed too.
        Script().Requests.push_back(address);
        return Verdict().Then([address](bool succeeds) {
            if (!succeeds)
                return Answer{.Error = REFUSAL};
            // The ids are the value of the first parameter, whatever its name:
            // "users.get?user_ids=101,102&fields=x" gives the method "users.get" and the ids
            // "101,102". With no '&' the value runs to the end. With no '=' the search wraps round
            // to 0 and the ids start at the address's first character.
            const std::size_t idsStart = address.find('=') + 1;
            const std::string ids = address.substr(idsStart, address.find('&') - idsStart);
            const RawJson response = Script().People.AnswerVk(address.substr(0, address.find('?')), ids);
            return Answer{.Text = JsonText({{"response", *response}})};
        });
    }

private:
    std::optional<SignInToken> token;
};

class FacebookStandIn : public FacebookSdk, public Lifetime
{
public:
    std::optional<SignInToken> CurrentToken() const override { return token; }
    void SignOut() override { token.reset(); }

    Promise<> SignIn(const std::vector<std::string>& readPermissions) override
    {
        return Dialog().Then(this, [this, readPermissions](bool granted) {
            // All the permissions asked for are granted. A refusal leaves an earlier token in
            // place.
            if (granted)
                token = NewToken(readPermissions);
        });
    }

    Promise<RawJson> Get(const std::string& path) override
    {
        Script().Requests.push_back(path);
        return Verdict().Then(
            [path](bool succeeds) { return succeeds ? Script().People.AnswerGraph(path) : RawJson(); });
    }

    Promise<ShareResult> ShareToFeed(const std::string& link) override
    {
        Script().Requests.push_back(link);
        // Looked up here because the verdict is false for a cancelled and a failed share alike.
        // `Cancel` gives {true, ""}, `Fail` gives {false, REFUSAL} and `Normal` gives {false, ""}.
        const bool cancelled = Script().Answering == Outcome::Cancel;
        return Dialog().Then([cancelled](bool shared) {
            return ShareResult{cancelled, shared || cancelled ? "" : REFUSAL};
        });
    }

private:
    // Wraps the verdict in the signals of a dialog covering the game. When the outcome is `Silent`
    // the verdict never comes, so the game stays reported as hidden.
    Promise<bool> Dialog()
    {
        GameShown.Emit(false);
        return Verdict().Finally(this, [this] { GameShown.Emit(true); });
    }

    std::optional<SignInToken> token;
};

class GoogleStandIn : public GoogleSignInSdk
{
public:
    void SignOut() override {}

    void SignIn(std::function<void(const Result&)> done) override
    {
        // The result is built here, on the calling thread, and moved into the task, so the
        // background thread doesn't touch the shared `SignInStandIn`. `done` then runs on that
        // thread.
        if (Script().Answering != Outcome::Silent)
            Background::Run([done = std::move(done), result = NextResult()] { done(result); });
    }

private:
    static Result NextResult()
    {
        const StandInPerson& player = Script().People.Player;
        // The id is a 1 followed by the number padded to 20 digits, so player 100 becomes
        // "100000000000000000100". That is too large for a 64-bit integer and has to be handled as
        // text.
        if (Script().Answering == Outcome::Normal)
            return {Status::Completed, {fmt::format("1{:020}", player.Id), FullName(player), player.Picture()}};
        if (Script().Answering == Outcome::Cancel)
            return {Status::Cancelled};
        return {.ErrorCode = "Error", .ErrorMessage = REFUSAL};
    }
};

class AppleStandIn : public AppleSignInSdk
{
public:
    Promise<UserInfo> SignIn() override
    {
        return Verdict().Then([](bool granted) {
            // Throwing inside the continuation is what rejects the promise; a cancelled sign-in
            // ends the same way as a failed one.
            if (!granted)
                throw std::runtime_error(REFUSAL);
            const SignInToken token = NewToken();
            return UserInfo{token.UserId, "player@tillwave.example", FullName(Script().People.Player), token.Text};
        });
    }
};

}

std::vector<StandInPerson> StandInPeople::PlayingFriends() const
{
    std::vector<StandInPerson> playing = Friends;
    std::erase_if(playing, [](const StandInPerson& person) { return !person.PlaysTheGame; });
    return playing;
}

std::vector<StandInPerson> StandInPeople::WithIds(const std::string& ids) const
{
    // Gives one person per id in the order asked, repeats included: "102,7,102" gives Cleo, the
    // player, Cleo. Text that is not a number counts as 0, which is no default friend's id, so it
    // gives the player too.
    std::vector<StandInPerson> people;
    for (const std::string& id : Strings::Split(ids, ','))
    {
        const auto found = std::ranges::find(Friends, Strings::Parse<int>(id).value_or(0), &StandInPerson::Id);
        people.push_back(found != Friends.end() ? *found : Player);
    }
    return people;
}

// With the default people "friends.get" gives {"items": [101, 102, 103]} and "friends.getAppUsers"
// gives the bare list [101]. Any other method gives full records, and `userIds` matters only
// there, except for "apps.getFriendsList", which lists all friends.
RawJson StandInPeople::AnswerVk(const std::string& method, const std::string& userIds) const
{
    if (method == "friends.get")
        return RawJson(Json{{"items", ListOf(Friends, &StandInPerson::Id)}});
    if (method == "friends.getAppUsers")
        return RawJson(ListOf(PlayingFriends(), &StandInPerson::Id));
    return RawJson(ListOf(method == "apps.getFriendsList" ? Friends : WithIds(userIds), VkRecord));
}

// The path is searched and not compared, so a prefix or a query doesn't matter. Lists are wrapped
// in "data"; any other path gives the player's bare record.
RawJson StandInPeople::AnswerGraph(const std::string& path) const
{
    if (Strings::Contains(path, "me/invitable_friends"))
        return RawJson(Json{{"data", ListOf(Friends, GraphRecord)}});
    if (Strings::Contains(path, "me/friends"))
        return RawJson(Json{{"data", ListOf(PlayingFriends(), GraphRecord)}});
    return RawJson(GraphRecord(Player));
}

// Provides new, signed-out SDK objects but leaves the shared `SignInStandIn` alone, so its
// outcome, people and logged requests carry over.
void SignInStandIn::Install()
{
    Process::Provide<VkSdk>(std::make_shared<VkStandIn>());
    Process::Provide<FacebookSdk>(std::make_shared<FacebookStandIn>());
    Process::Provide<GoogleSignInSdk>(std::make_shared<GoogleStandIn>());
    Process::Provide<AppleSignInSdk>(std::make_shared<AppleStandIn>());
}

}
