// Notable moments of play, reported to the game server as events inside the action log. Sending never fails; an event
// from before the first load is dropped.
#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

class AbstractWindow;
class UserBankItem;
class UserOffer;
class WindowsController;

namespace ServerLogs
{

inline constexpr const char* WIN_OPEN = "winOpen";
inline constexpr const char* WIN_CLOSE = "winClose";
inline constexpr const char* ANALYTICS_START_INIT_ACTION = "start init";
inline constexpr const char* ANALYTICS_END_INIT_ACTION = "end init";

/// Reports the windows that open and close from now on. Called once per process.
void Init(WindowsController& windows);

void SendLog(const std::string& action);
/// The parameters are a JSON object.
void SendLog(const std::string& action, const Json& parameters);

/// The class name of the last window reported, while that window exists; else empty.
std::string GetLastWindow();
/// The parameters of the last clip of the log. No clip is kept, so this is always null.
RawJson GetLastLogParams();

void LoadGame();
void SavesLogsOccupiedSpace();
void LoadGameProgress(const std::string& step);
void StartLoadingProfile(const std::string& path);
void CantLoadProfile(const std::string& error);

void SocketConnect();
/// A type below 0 is an unknown reason.
void SocketDisconnect(int type);

void AnalyticsInitEvent(const std::string& text);
/// Also keeps the data for the registration. A text that is not JSON is logged.
void SendAppsFlyerConversionData(const std::string& json);

void StartBuy(const UserBankItem& bankItem);
void PaymentBefore(const std::string& productId, int bankId);
void PaymentGotAlreadyProvidedFromServer(const std::string& productId, int bankId);
void PaymentGotGoodAnswerFromServer(const std::string& productId, int bankId);
void PaymentGotBadAnswerFromServer(const std::string& productId, int bankId);
void PaymentGotGoodAnswerFromLocal(const std::string& productId);
void PaymentGotBadAnswerFromLocal(const std::string& productId);
void PaymentErrorFromAne(const std::string& description);

void ShopComplete(int locationId);
/// "term", "policy" or "accept".
void GDPRClick(const std::string& what);
void ShareSuccess();
void SocialConnect(const std::string& network);

void AppOpenAdLoadingStarted();
void AppOpenAdLoadingFinished();
void AppOpenAdShowingStarted();
void AppOpenAdShowingFinished(const std::string& currencyCode, int precision, std::int64_t value);

}

/// Builds the parameters of an event about a window or a purchase.
class ServerLogsParams
{
public:
    /// A JSON object.
    RawJson Params;

    ServerLogsParams();
    explicit ServerLogsParams(const Json& parameters);

    static ServerLogsParams OfWindow(const AbstractWindow* window);
    /// Whether the player asked for it.
    static RawJson OfUser(bool byUser);

    ServerLogsParams& AddWinToParams(const AbstractWindow* window);
    /// Copies the members of an object; null changes nothing.
    ServerLogsParams& AddCustomParams(const Json& parameters);
    /// Appends the offers' bank positions to "pos".
    ServerLogsParams& AddOffer(const std::vector<const UserOffer*>& offers);
    /// Sets "pos", unless there is no item.
    ServerLogsParams& AddBankItems(const std::vector<std::shared_ptr<UserBankItem>>& bankItems);
};

}
