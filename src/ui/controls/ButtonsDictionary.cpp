/*
 * Creates ready-made buttons from templates and fills in their caption and icon. The public calls
 * go through `Instantiate`, which throws when a kind has no template. A caption or icon that does
 * not fit the created button is milder: it is logged and the button is still returned. The icon
 * may come as a loaded sprite or as a path, and the path version builds on the sprite version.
 */
#include "ui/controls/ButtonsDictionary.h"

#include "engine/canvas/Image.h"
#include "foundation/GameLogger.h"
#include "ui/controls/Buttons.h"
#include "ui/items/IconPlacer.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

std::string_view KindName(ButtonPrefab kind)
{
    // The enum value serves as an index, so `RedSquareButtonWithText`, value 2, takes the third
    // name. `at` throws if a kind was added without a name.
    return EnumNames(kind).at(static_cast<std::size_t>(kind));
}

/// Empty, with an error in the log, for a button without an icon.
Ref<Image> IconOf(ButtonPrefab kind, const Object& button, std::string_view spriteName)
{
    if (const Ref<ButtonTextIcon> withIcon = button.Get<ButtonTextIcon>())
        return withIcon->Icon();
    GameLogger::Error(fmt::format("Trying to create button with sprite from non icon type : {} | inst : {} | sprite {}",
                                  KindName(kind), button.Name(), spriteName));
    return nullptr;
}

void SetCaption(ButtonPrefab kind, const Object& button, const std::string& text)
{
    if (const Ref<ButtonText> withText = button.Get<ButtonText>())
        return withText->SetText(text);
    GameLogger::Error(fmt::format("Trying to create button with text from non text type : {} | inst : {} | text {}",
                                  KindName(kind), button.Name(), text));
}

}

std::vector<std::string_view> EnumNames(ButtonPrefab)
{
    // Must keep the order of the enum, since `KindName` looks names up by position.
    return {"GreenSquareButtonWithText", "GreenSquareButtonWithIconAndText", "RedSquareButtonWithText",
            "RedSquareButtonWithIconAndText"};
}

void Codec<ButtonsDictionary>::Read(const Json& json, ButtonsDictionary& buttons)
{
    ReadJson(json, buttons.templates);
}

Object& ButtonsDictionary::Instantiate(ButtonPrefab kind, Object* parent) const
{
    const Asset<Template> source = TryGet(kind);
    if (!source)
        throw std::runtime_error(fmt::format("There is no template for the button {}", KindName(kind)));
    return source->Instantiate(parent);
}

Ref<BasicButton> ButtonsDictionary::InstantiateButton(ButtonPrefab kind, const std::optional<std::string>& text,
                                                      const Asset<Sprite>& sprite, Object* parent) const
{
    // The object is created under `parent` first, so it stays there even if the icon or caption is
    // then refused.
    const Object& button = Instantiate(kind, parent);
    // Without a sprite `IconOf` is not asked at all, which keeps plain text buttons from logging
    // an error.
    if (const Ref<Image> icon = sprite ? IconOf(kind, button, sprite->Name()) : nullptr)
        icon->SetSprite(sprite);
    // An absent text keeps the template's caption, whereas an empty string is a text and replaces
    // it.
    if (text)
        SetCaption(kind, button, *text);
    return button.Get<BasicButton>();
}

Ref<BasicButton> ButtonsDictionary::InstantiateButton(ButtonPrefab kind, const std::optional<std::string>& text,
                                                      const std::string& iconPath, Object* parent) const
{
    // The empty sprite skips the icon step there, leaving it to the path below.
    const Ref<BasicButton> button = InstantiateButton(kind, text, Asset<Sprite>(), parent);
    if (const Ref<Image> icon = iconPath.empty() ? nullptr : IconOf(kind, button->GetObject(), iconPath))
        IconPlacer::LoadFromAssets(icon, iconPath);
    return button;
}

Ref<ButtonText> ButtonsDictionary::InstantiateTextButton(ButtonPrefab kind, std::string text, Object* parent) const
{
    // A kind without a `ButtonText` gives an empty reference, with no log entry, and the created
    // object remains under `parent`.
    const Ref<ButtonText> button = InstantiateButton<ButtonText>(kind, parent);
    if (button)
        button->SetText(std::move(text));
    return button;
}

}
