#pragma once

#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

class ButtonText;
class ButtonTextIcon;
class Image;
class ItemCountView;
class MapObjectBuyPoint;
class Label;

/// Hands out what a location earned while the player was away: as it is, or doubled for an advert.
class IncreaseOfflineRewardWindow : public AbstractWindow
{
public:
    static void Describe(Fields<IncreaseOfflineRewardWindow>& fields);
    static Ref<IncreaseOfflineRewardWindow> Of(int mapId, int currentReward, bool closeAll);

private:
    void Init(int rewardedMap, int currentReward);
    void ClaimReward();
    void OnAdClick();

    Ref<Label> title;
    Ref<ItemCountView> moneyCountView;
    Ref<ButtonText> buttonClaim;
    Ref<ButtonText> buttonAd;
    int mapId = 0;
    int reward = 0;
    bool isAdvertWatched = false;
    Subscription advertLeft;
};

/// A title, a description and a button that closes the window.
class NoticeWindow : public AbstractWindow
{
public:
    static void Describe(Fields<NoticeWindow>& fields);

protected:
    void SetTexts(const std::string& titleKey, const std::string& descKey);
    void SetButton(const std::string& captionKey);

private:
    Ref<ButtonText> btnOk;
    Ref<Label> title;
    Ref<Label> desc;
};

/// Announces the shop after the current one.
class NewStoreWindow : public NoticeWindow
{
public:
    static void Describe(Fields<NewStoreWindow>& fields);
    static Ref<NewStoreWindow> Of();

private:
    void Init();

    Ref<Image> banner;
};

/// Explains the current location's machine when it first breaks down.
class FirstBreakdownWindow : public NoticeWindow
{
public:
    static void Describe(Fields<FirstBreakdownWindow>& fields);
    static Ref<FirstBreakdownWindow> Of();

private:
    void Init();

    Ref<Image> itemIcon;
    Ref<Image> patternImage;
};

class ComingSoonWindow : public NoticeWindow
{
public:
    static Ref<ComingSoonWindow> Of();

private:
    void Init();
};

/// Offers to pay the rest of a buy point's price in gems.
class AddMoneyToUpgradeWindow : public AbstractWindow
{
public:
    static void Describe(Fields<AddMoneyToUpgradeWindow>& fields);
    static Ref<AddMoneyToUpgradeWindow> Of(MapObjectBuyPoint& buyPoint);

private:
    void Init(MapObjectBuyPoint& buyPoint);

    Ref<ButtonTextIcon> btnMoney;
    Ref<Label> title;
};

}
