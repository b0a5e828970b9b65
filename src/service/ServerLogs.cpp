/*
 * Turns moments of play into named events and passes them to the service provider as log commands.
 * Init hooks the window events, so windows report their own opening and closing, while the other
 * events are sent by direct calls. Each event ends in the two-argument SendLog, which drops it
 * while no provider exists. WindowWatch is shared state: opening a window writes it, and
 * GetLastWindow reads it back for the requests. ServerLogsParams builds the parameter object that
 * a window returns from LogParams.
 */
#include "service/ServerLogs.h"

#include "core/Game.h"
#include "engine/base/Process.h"
#include "foundation/GameLogger.h"
#include "mobile/analytics/AnalyticsPartners.h"
#include "platform/device/Device.h"
#include "platform/storage/DataFolder.h"
#include "player/UserData.h"
#include "player/bank/UserBankItem.h"
#include "player/offers/UserOffer.h"
#include "service/network/Operations.h"
#include "service/provider/ActionLog.h"
#include "service/provider/IServiceProvider.h"
#include "service/provider/LocalServiceProvider.h"
#include "service/staticfiles/FileResourcesLoader.h"
#include "ui/windows/WindowsController.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tillwave
{
namespace
{

struct WindowWatch
{
    Ref<AbstractWindow> LastWindow;
};

// Counts as unregistered while there is no user, so events sent before that get the plain names;
// the user is asked only after HasUser confirms there is one.
bool WasRegistered()
{
    return Game::HasUser() && Game::User().WasRegisterFromServer();
}

void ReportWindow(const char* action, const Json& parameters)
{
    GameLogger::Info(fmt::format("[{}] {}", action, JsonText(parameters)));
    ServerLogs::SendLog(action, parameters);
}

// A window whose LogParams is empty is skipped entirely: it is not reported, and GetLastWindow
// keeps naming the one before.
void OnWindowOpen(AbstractWindow& window)
{
    const std::optional<ServerLogsParams> parameters = window.LogParams();
    if (!parameters)
        return;

    // Set before the report, so that a request prepared while the event is being sent already
    // names this window.
    Process::Get<WindowWatch>().LastWindow = window;
    const Json& values = *parameters->Params;
    ReportWindow(ServerLogs::WIN_OPEN, values);
    // A second event goes out for a window that has a value but no bank positions:
    // {"win":"Shop","val":3} sends winOpen and w_show, while the same with "pos":[12] sends
    // winOpen alone.
    if (values.contains("val") && !values.contains("pos"))
        ServerLogs::SendLog("w_show", values);
}

// Leaves LastWindow as it is, so the closed window can still be named until its object is gone or
// another is reported.
void OnWindowClose(const AbstractWindow& window)
{
    if (const std::optional<ServerLogsParams> parameters = window.LogParams())
        ReportWindow(ServerLogs::WIN_CLOSE, *parameters->Params);
}

void ReportPayment(const char* action, const std::string& productId, int bankId)
{
    ServerLogs::SendLog(action, {{"val", productId}, {"bank", bankId}});
}

}

void ServerLogs::Init(WindowsController& windows)
{
    windows.WindowOpenEvent.Add(OnWindowOpen);
    windows.WindowClosedEvent.Add(OnWindowClose);
}

void ServerLogs::SendLog(const std::string& action)
{
    SendLog(action, Json());
}

void ServerLogs::SendLog(const std::string& action, const Json& parameters)
{
    if (Game::HasServiceProvider())
        Game::ServiceProvider().MultiRequest(LogOperation{action, RawJson(parameters)});
}

std::string ServerLogs::GetLastWindow()
{
    const Ref<AbstractWindow> window = Process::Get<WindowWatch>().LastWindow;
    return window ? window->ClassName() : std::string();
}

RawJson ServerLogs::GetLastLogParams()
{
    return {};
}

void ServerLogs::LoadGame()
{
    SendLog(WasRegistered() ? "gl_reg" : "gl");
}

// Builds one flat object: a key per file name, "grp_3" for saved group 3, then the two log
// entries. persistentDataPath is the exception among the sizes, a path as text.
void ServerLogs::SavesLogsOccupiedSpace()
{
    const FileVersionsByGroup& files = FileResourcesLoader::NoGroup();
    Json sizes{{"free_space", Device::Get().FreeMegabytes()}};
    for (const char* name : {LocalServiceProvider::REGISTER_DATA_FILE, LocalServiceProvider::USER_DATA_FILE,
                             LocalServiceProvider::BACKUP_FILE, LocalServiceProvider::LAST_SESSION_FILE})
        sizes[name] = files.GetFileSize(name, true);
    for (const int group : FileResourcesLoader::GetSavedGroupsNums())
        sizes[fmt::format("grp_{}", group)] = FileResourcesLoader::GetGroup(group).GetGroupSize();
    sizes["logs"] = files.GetFileSize(ActionLog::LOG_FILE_NAME, true);
    sizes["client_logs"] = FileResourcesLoader::GetLogsFolderSize();
    sizes["persistentDataPath"] = DataFolder::Get().Path().string();
    SendLog("files_mem", sizes);
}

void ServerLogs::LoadGameProgress(const std::string& step)
{
    SendLog("ldpr", {{"action", step}});
}

void ServerLogs::StartLoadingProfile(const std::string& path)
{
    SendLog("load_udata", {{"path", path}});
}

void ServerLogs::CantLoadProfile(const std::string& error)
{
    SendLog("no_udata", {{"error", error}});
}

void ServerLogs::SocketConnect()
{
    SendLog(WasRegistered() ? "sr1_reg" : "sr1");
}

// The type is reported only for an unregistered player: -1 gives "sr0", 0 gives "sr0_0" and 3
// gives "sr0_3". After registration the type is dropped.
void ServerLogs::SocketDisconnect(int type)
{
    if (WasRegistered())
        SendLog("sr0_reg");
    else
        SendLog(type < 0 ? "sr0" : fmt::format("sr0_{}", type));
}

void ServerLogs::AnalyticsInitEvent(const std::string& text)
{
    SendLog("analytics", {{"action", text}});
}

void ServerLogs::SendAppsFlyerConversionData(const std::string& json)
{
    try
    {
        // Parsing comes first, so an unreadable text throws before anything is sent or stored, and
        // the conversion data held so far stays in place.
        const Json parameters{{"data", ParseJson(json)}, {"uid", Process::Get<AttributionSdk>().InstallId()}};
        SendLog("af", parameters);
        AppsFlyerPartner::ConversionData() = RawJson(parameters);
    }
    catch (const JsonError& error)
    {
        GameLogger::Warning(fmt::format("[ServerLogs] Unreadable conversion data: {}", error.what()));
    }
}

void ServerLogs::StartBuy(const UserBankItem& bankItem)
{
    SendLog("startBuy", {{"pos", Json::array({bankItem.Id})}});
}

void ServerLogs::PaymentBefore(const std::string& productId, int bankId)
{
    ReportPayment("pay_before", productId, bankId);
}

void ServerLogs::PaymentGotAlreadyProvidedFromServer(const std::string& productId, int bankId)
{
    ReportPayment("pay_doublet", productId, bankId);
}

void ServerLogs::PaymentGotGoodAnswerFromServer(const std::string& productId, int bankId)
{
    ReportPayment("pay_success", productId, bankId);
}

void ServerLogs::PaymentGotBadAnswerFromServer(const std::string& productId, int bankId)
{
    ReportPayment("pay_fail", productId, bankId);
}

void ServerLogs::PaymentGotGoodAnswerFromLocal(const std::string& productId)
{
    SendLog("pay_success_local", {{"val", productId}});
}

void ServerLogs::PaymentGotBadAnswerFromLocal(const std::string& productId)
{
    SendLog("pay_fail_local", {{"val", productId}});
}

void ServerLogs::PaymentErrorFromAne(const std::string& description)
{
    SendLog("pay_error", {{"val", description}});
}

void ServerLogs::ShopComplete(int locationId)
{
    SendLog("map_end", {{"id", locationId}});
}

void ServerLogs::GDPRClick(const std::string& what)
{
    SendLog("gdpr", {{"val", what}});
}

void ServerLogs::ShareSuccess()
{
    SendLog("share_success", Json::object());
}

void ServerLogs::SocialConnect(const std::string& network)
{
    SendLog("sc", {{"val", network}});
}

void ServerLogs::AppOpenAdLoadingStarted()
{
    SendLog("app_open_ad_loading_started");
}

void ServerLogs::AppOpenAdLoadingFinished()
{
    SendLog("app_open_ad_loading_finished");
}

void ServerLogs::AppOpenAdShowingStarted()
{
    SendLog("app_open_ad_showing_started");
}

void ServerLogs::AppOpenAdShowingFinished(const std::string& currencyCode, int precision, std::int64_t value)
{
    SendLog("app_open_ad_showing_finished",
            {{"currencyCode", currencyCode}, {"precision", precision}, {"value", value}});
}

// Starts from an empty object, not null, because AddOffer reads "pos" with value(), which throws
// on anything but an object.
ServerLogsParams::ServerLogsParams() : Params(Json::object()) {}

ServerLogsParams::ServerLogsParams(const Json& parameters) : ServerLogsParams()
{
    AddCustomParams(parameters);
}

ServerLogsParams ServerLogsParams::OfWindow(const AbstractWindow* window)
{
    return ServerLogsParams().AddWinToParams(window);
}

RawJson ServerLogsParams::OfUser(bool byUser)
{
    return RawJson(Json{{"user", byUser ? 1 : 0}});
}

ServerLogsParams& ServerLogsParams::AddWinToParams(const AbstractWindow* window)
{
    if (window)
        Params.Edit()["win"] = window->ClassName();
    return *this;
}

ServerLogsParams& ServerLogsParams::AddCustomParams(const Json& parameters)
{
    // update() throws on a value that is not an object, hence the test. A key already present gets
    // the new value: adding {"win":"B"} to {"win":"A"} leaves "B".
    if (parameters.is_object())
        Params.Edit().update(parameters);
    return *this;
}

ServerLogsParams& ServerLogsParams::AddOffer(const std::vector<const UserOffer*>& offers)
{
    // Works on a copy, so Params stays untouched when "pos" turns out to hold something other than
    // an array of whole numbers. An absent "pos" counts as an empty array.
    Json positions = Params->value("pos", Json::array());
    if (!positions.is_array() ||
        !std::all_of(positions.begin(), positions.end(), std::mem_fn(&Json::is_number_integer)))
        return *this;

    // Null offers and null items are passed over, and repeated ids are kept. With "pos":[4] and an
    // offer holding items 7 and 9, the result holds 4, 7 and 9.
    for (const UserOffer* offer : offers)
    {
        if (!offer)
            continue;
        for (const auto& [key, bankItem] : offer->BankItems)
            if (bankItem)
                positions.push_back(bankItem->Id);
    }
    if (!positions.empty())
        Params.Edit()["pos"] = std::move(positions);
    return *this;
}

// Replaces what "pos" held, where AddOffer extends it, so in a chain this has to come before
// AddOffer for both to count. The entries must not be null.
ServerLogsParams& ServerLogsParams::AddBankItems(const std::vector<std::shared_ptr<UserBankItem>>& bankItems)
{
    if (bankItems.empty())
        return *this;

    Json& positions = Params.Edit()["pos"] = Json::array();
    for (const std::shared_ptr<UserBankItem>& bankItem : bankItems)
        positions.push_back(bankItem->Id);
    return *this;
}

}
