#pragma once

#include "engine/scene/Template.h"
#include "player/Pack.h"
#include "player/bank/UserBankPacks.h"
#include "ui/windows/AbstractWindow.h"

/// The bank: cash for gems, gems for real money, and the packs that have been offered.
namespace tillwave
{

class BankWindow;
class ButtonText;
class ButtonTextIcon;
class Image;
class Label;

/// One tile, which is a button as a whole.
class BankItemView : public Component
{
public:
    static void Describe(Fields<BankItemView>& fields);

    virtual void Init(BankWindow& window, const UserBankPackItem& item);

protected:
    virtual void OnBuyClick();

    Ref<Label> text;
    Ref<BankWindow> bankWindow;
    UserBankPackItem pack;

private:
    Ref<Image> icon;
};

class BankItemMoney1View : public BankItemView
{
public:
    static void Describe(Fields<BankItemMoney1View>& fields);

    void Init(BankWindow& window, const UserBankPackItem& item) override;

private:
    void OnEnabled() override { ColourPrice(); }
    void OnBuyClick() override;
    void ColourPrice();

    Ref<ButtonTextIcon> buyButton;
};

class BankItemMoney2View : public BankItemView
{
public:
    static void Describe(Fields<BankItemMoney2View>& fields);

    void Init(BankWindow& window, const UserBankPackItem& item) override;

private:
    Ref<ButtonText> buyButton;
};

class BankGroupView : public Component
{
public:
    static void Describe(Fields<BankGroupView>& fields);

    /// Makes a tile for each of the player's bundles that is `listed`.
    void Init(BankWindow& window, std::string newTitle, const std::function<bool(const UserBankPackItem&)>& listed);

private:
    Ref<Label> title;
    Asset<Template> itemPrefab;
    Ref<Object> itemsContainer;
};

/// Shown while its pack has been offered and not bought.
class BankPackRow : public Component
{
public:
    static void Describe(Fields<BankPackRow>& fields);

    void Init(BankWindow& window);

private:
    Pack pack = Pack::NoAds;
    Ref<ButtonText> button;
    Ref<Label> itemCount;
};

class BankInfoBubble : public UiComponent
{
public:
    static void Describe(Fields<BankInfoBubble>& fields);

    /// Above `target`, for a while.
    void Show(const std::string& messageKey, Object& target);

private:
    Ref<Label> messageText;
    float showDuration = 2;
    float extraPosition = 200;
    Subscription hiding;
};

class BankWindow : public AbstractWindow
{
public:
    /// Something has been bought here.
    bool ActionPerformed = false;

    static void Describe(Fields<BankWindow>& fields);

    /// Always opens over the current window. Empty when the window system refuses.
    static Ref<BankWindow> Of();

    void ShowNotEnoughBubble(Object& target) { infoBubble->Show("not_gems", target); }
    void OnPaymentSuccess();

private:
    void Init();

    std::vector<Ref<BankPackRow>> packRows;
    Ref<Label> noAdsDescription;
    Ref<BankGroupView> money1;
    Ref<BankGroupView> money2;
    Ref<BankInfoBubble> infoBubble;
};

}
