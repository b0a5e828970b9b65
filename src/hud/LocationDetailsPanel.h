#pragma once

#include "engine/async/Signal.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class BasicButton;
class ButtonText;
class Image;
class LocationProgressPanel;
class Label;
class UserMap;

/// One of the looks of the location details.
class DetailsState : public Component
{
public:
    enum class StateType
    {
        Close,
        Open,
        ComingSoon
    };

    virtual StateType Type() const = 0;
    virtual void SetStatus(const UserMap& /*map*/) {}
};

class OpenState : public DetailsState
{
public:
    static void Describe(Fields<OpenState>& fields);

    StateType Type() const override { return StateType::Open; }
    void SetStatus(const UserMap& map) override;

private:
    Ref<LocationProgressPanel> progress;
    Ref<Label> progressField;
};

class CloseState : public DetailsState
{
public:
    static void Describe(Fields<CloseState>& fields);

    StateType Type() const override { return StateType::Close; }
    void SetStatus(const UserMap& map) override;

private:
    Ref<Label> field;
};

class ComingSoonState : public DetailsState
{
public:
    static void Describe(Fields<ComingSoonState>& fields);

    StateType Type() const override { return StateType::ComingSoon; }
    void ShowSoon(bool completeAll);

private:
    Ref<ButtonText> btnOk;
    Ref<Label> title;
    Ref<Label> desc;
    Ref<Object> inProgress;
    Ref<Object> inComplete;
};

/// What the player sees of a shop at its door in the foyer: its progress, its offline income and the way in.
class LocationDetailsPanel : public Component
{
public:
    static void Describe(Fields<LocationDetailsPanel>& fields);

    /// From the first call on, the advert buttons follow the adverts.
    void Init();

    /// Shows the panel. `onClose` hears true when the player enters the shop and false when they decline.
    void Subscribe(std::function<void(bool)> onClose);

    void UpdateDetails(const UserMap& map);
    void ComingSoon(bool completeAll);
    void Clear();

    /// Shows the states of that type alone, and gives the first.
    Ref<DetailsState> TryGetState(DetailsState::StateType type);

private:
    void OnDisabled() override;

    void ShowReward();
    void ShowIncome();
    void UpdateAdBtn();
    void OnEnterLocation();
    void OnAdUpRewardClick();
    void OnAdUpLevelClick();

    Ref<Label> locationHeader;
    Ref<Label> locationHeader2;
    Ref<Label> textCurrentReward;
    Ref<Label> textMaxReward;
    Ref<Label> textIncome;
    Ref<Label> textNumberIncome;
    Ref<Label> textUpgrade;
    Ref<Label> textCurrentLevel;
    Ref<Label> textCurrentUpReward;
    Ref<Label> maxLevelReached;
    Ref<ButtonText> enterLocationButton;
    Ref<ButtonText> adUpRewardButton;
    Ref<ButtonText> adUpLevelButton;
    std::vector<Ref<BasicButton>> closeButtons;
    Ref<Image> fillReward;
    Ref<Object> levelUpView;
    Ref<Object> maxLevelView;

    std::function<void(bool)> onClose;

    /// Owns the click actions of the latest `Subscribe`.
    Lifetime clicks;
    bool isInit = false;
    int mapId = 0;
    int currentReward = 0;
};

}
