/*
 * Spawns short texts on the HUD's top layer and runs their whole life as one tween sequence. The
 * spawners instantiate a template, set text and world position, and return the object for further
 * changes. `OnStarted` then reads the settings once, shifts the text onto the screen if wanted,
 * and starts the fades and the move. Changes to those settings must therefore come before it runs.
 */
#include "ui/text/FloatingText.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/UiTweens.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "hud/HUDController.h"

#include <limits>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<FloatingText> registered;

std::string PointText(Vec3 point)
{
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", point.x, point.y, point.z);
}

}

void FloatingText::Describe(Fields<FloatingText>& fields)
{
    fields.Add("text", &FloatingText::text);
    fields.Add("canvasGroup", &FloatingText::canvasGroup);
    fields.Add("moveTargetVector", &FloatingText::moveTargetVector);
    fields.Add("easing", &FloatingText::easing);
    fields.Add("tweenDuration", &FloatingText::tweenDuration);
    fields.Add("fadeInDuration", &FloatingText::fadeInDuration);
    fields.Add("fadeIn", &FloatingText::FadeIn);
    fields.Add("needFixPosition", &FloatingText::needFixPosition);
}

FloatingText& FloatingText::SpawnFloatingText(Vec3 position, std::optional<std::string> text, Asset<Template> source)
{
    if (!source)
        source = Game::BasePrefabs().PrefabFloatingText;
    FloatingText& floating = *source->Instantiate<FloatingText>(&Game::HUD().HudTopLayer());
    floating.SetText(std::move(text));
    floating.GetObject().SetPosition(position);
    return floating;
}

// Reuses the moving text with no drift and no fade-in. The fade-out lasts the largest float, about
// 3.4e38 seconds, so the alpha stays practically at 1 and the sequence does not end by itself.
FloatingText& FloatingText::SpawnFloatingStillText(Vec3 position, std::optional<std::string> text,
                                                   Asset<Template> source)
{
    FloatingText& still = SpawnFloatingText(position, std::move(text), std::move(source));
    still.moveTargetVector = Vec3(0);
    still.FadeIn = false;
    still.tweenDuration = std::numeric_limits<float>::max();
    return still;
}

FloatingText& FloatingText::SpawnFloatingStillText(float viewportX, float viewportY, std::optional<std::string> text,
                                                   Asset<Template> source)
{
    const Object& layer = Game::HUD().HudTopLayer();
    // Fractions outside 0 to 1 are clamped: on a 1920 by 1080 screen, (0.5, 0.25) gives (960, 270)
    // and (1.5, 0) gives (1920, 0). If the point has no world position, the layer's own is used.
    const Vec2 onScreen = Vec2(Clamp01(viewportX), Clamp01(viewportY)) * Screen::Get().Size();
    const Vec3 position = Canvas::RootOf(layer)->ScreenToWorld(onScreen).value_or(layer.Position());
    GameLogger::Debug(fmt::format("GLOBAL {} + {} ", PointText(layer.Position()), PointText(position)));
    return SpawnFloatingStillText(position, std::move(text), std::move(source));
}

const std::string& FloatingText::Text() const
{
    return text->Text();
}

void FloatingText::SetText(std::optional<std::string> value)
{
    // An empty string is shown as it is; the localized prompt stands in for an absent value.
    text->SetText(value ? std::move(*value) : Utils::Localize("second_tap_to_continue"));
}

FloatingText& FloatingText::SetTextSize(float width, float height)
{
    text->GetRect().SetSize({width, height});
    needFixPosition = false;
    return *this;
}

void FloatingText::OnStarted()
{
    // Comes before the move is built, because its end point is reckoned from the local position at
    // that moment.
    if (needFixPosition)
        KeepOnScreen();

    Object& object = GetObject();
    CanvasGroup& group = canvasGroup ? *canvasGroup : object.GetOrAdd<CanvasGroup>();
    const Tween sequence = Tween::Sequence(this).SetEase(easing).OnKill(this, [this] { Destroy(); });
    if (FadeIn)
    {
        group.Alpha = 0;
        sequence.Append(Tweens::Fade(group, 1, fadeInDuration));
    }
    sequence.Append(Tweens::Fade(group, 0, tweenDuration));
    // Inserted at 0, the move runs beside the fades. With a fade-in of 0.5 and a duration of 2,
    // the alpha rises until 0.5 and falls until 2.5, while the move ends at 2.
    sequence.Insert(0, Tweens::MoveLocal(object, object.LocalPosition() + moveTargetVector, tweenDuration));
}

void FloatingText::KeepOnScreen()
{
    const Ref<Canvas> canvas = Canvas::RootOf(GetObject());
    if (!canvas || canvas->IsInWorld())
        return;
    // The corners read below must already reflect the text that was set.
    Layout::Rebuild(GetObject());
    const std::array<Vec3, 4> screen = canvas->GetRect().WorldCorners();
    const std::array<Vec3, 4> label = text->GetRect().WorldCorners();
    const float overflow = label[2].x - screen[2].x;
    const float shortfall = std::max(screen[0].x - label[0].x, 0.f);
    // Shifts sideways only. On a screen from -9 to 9, a label from 7 to 10 moves by -1 and one
    // from -10 to -7 by +1; one sticking out on both sides is lined up with the right edge.
    GetObject().SetPosition(Position() + RIGHT * (overflow > 0 ? -overflow : shortfall));
}

}
