/*
 * Runs a shop's HUD: each showing resets the compass hint, decides on the foyer button and prompts
 * the common packs, and each hiding drops the foyer click. Whoever shows the screen must therefore
 * hand in the click again afterwards. FoyerButtonHandler works apart from this, setting its own
 * object's alpha from the tutorial step.
 */
#include "hud/MainScreen.h"

#include "core/Game.h"
#include "engine/canvas/Canvas.h"
#include "engine/scene/Tweens.h"
#include "foundation/GameLogger.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/map/UserProgress.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "ui/controls/BasicButton.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<MainScreen, FoyerButtonHandler> registered;

bool IsFoyerInReach(const MapBase& map)
{
    // Any location but the tutorial one passes at once; there, an object of this name must be on
    // the map.
    return map.LocationId() != TUTORIAL_LOCATION ||
           std::ranges::any_of(map.GetMapObjects(), [](const auto& object) { return object->Name() == "StandShirt"; });
}

}

void MainScreen::Describe(Fields<MainScreen>& fields)
{
    fields.Inherit<MenuScreen>();
    fields.Add("openFoyerButton", &MainScreen::openFoyerButton);
    fields.Add("compassButton", &MainScreen::compassButton);
    fields.Add("compassInfo", &MainScreen::compassInfo);
}

void MainScreen::OnScreenShow()
{
    compassInfo->SetActive(false);
    CheckForFoyerPossibility();
    PromptCommonPacks();
}

void MainScreen::OnScreenHide()
{
    openFoyerButton->OnClick().Clear();
}

void MainScreen::OnFoyerMayOpened(Action onClick)
{
    SetOneShotClick(*openFoyerButton, std::move(onClick));
}

void MainScreen::CheckForFoyerPossibility()
{
    // With no current map the button keeps its state.
    if (const Ref<MapBase> map = Game::CurrentMap().Value())
        openFoyerButton->SetActive(IsFoyerInReach(*map));
}

void MainScreen::DoCompassShow()
{
    // Replace keeps a repeated call from stacking handlers, and the first press removes the
    // handler again.
    hintDismissal.Replace(compassButton->OnClick().Add(this, [this] {
        hintDismissal.Dispose();
        compassInfo->SetActive(false);
    }));

    Object& hint = *compassInfo;
    hint.SetActive(true);
    // The steps run one after another: 0.5 wait, 0.25 punch, 0.5 shake, 1.25 in all. The scale is
    // then set to exactly 1.
    Tween::Sequence(hint)
        .AppendInterval(0.5f)
        .Append(Tweens::PunchScale(hint, Vec3(0.5f), 0.25f))
        .Append(Tweens::ShakeRotation(hint, {0, 0, -35}, 0.5f))
        .OnComplete([&hint] { hint.SetLocalScale(1); });
}

void MainScreen::HidePack(Pack pack)
{
    if (pack == Pack::NoAds)
        GameLogger::Debug("Hide no ads");
    MenuScreen::HidePack(pack);
}

void FoyerButtonHandler::OnEnabled()
{
    UserSettings& settings = Game::User().Settings();
    stepChanges.Replace(settings.TutorStepChanged.Add(this, [this](int step) { ApplyStep(step); }));
    // The signal reports only changes, so the present step is applied here.
    ApplyStep(settings.TutorStep());
}

void FoyerButtonHandler::OnDisabled()
{
    stepChanges.Dispose();
}

void FoyerButtonHandler::ApplyStep(int step)
{
    // Alpha is used because deactivating the object would run OnDisabled and end the subscription
    // that must bring it back.
    GetObject().GetOrAdd<CanvasGroup>().Alpha = step >= TutorController::TUTOR_COMPLETE_SHOP ? 1 : 0;
}

}
