#pragma once

#include "engine/scene/Template.h"

#include <optional>

namespace tillwave
{

class BasicButton;
class ButtonText;
class Sprite;

enum class ButtonPrefab
{
    GreenSquareButtonWithText,
    GreenSquareButtonWithIconAndText,
    RedSquareButtonWithText,
    RedSquareButtonWithIconAndText
};

std::vector<std::string_view> EnumNames(ButtonPrefab);

/// The templates of the ready-made buttons; in JSON an object from the kinds' names to their keys.
class ButtonsDictionary
{
public:
    Asset<Template> TryGet(ButtonPrefab kind) const { return templates.ValueOr(kind); }

    /// A text or an icon that the kind cannot show is logged and left out.
    Ref<BasicButton> InstantiateButton(ButtonPrefab kind, const std::optional<std::string>& text,
                                       const Asset<Sprite>& sprite, Object* parent) const;
    Ref<BasicButton> InstantiateButton(ButtonPrefab kind, const std::optional<std::string>& text,
                                       const std::string& iconPath, Object* parent) const;
    Ref<ButtonText> InstantiateTextButton(ButtonPrefab kind, std::string text, Object* parent) const;

    /// Empty when the button is not a T.
    template <class T>
    Ref<T> InstantiateButton(ButtonPrefab kind, Object* parent = nullptr) const
    {
        return Instantiate(kind, parent).template Get<T>();
    }

private:
    friend struct Codec<ButtonsDictionary>;

    Object& Instantiate(ButtonPrefab kind, Object* parent) const;

    OrderedMap<ButtonPrefab, Asset<Template>> templates;
};

template <>
struct Codec<ButtonsDictionary>
{
    static void Read(const Json& json, ButtonsDictionary& buttons);
};

}
