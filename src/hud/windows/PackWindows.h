#pragma once

#include "player/Pack.h"
#include "ui/windows/AbstractWindow.h"

/// The windows that offer the packs. Each `Of` is empty when the window system refuses.
namespace tillwave
{

class BasicButton;
class ButtonText;
class Label;

/// Shows what a pack gives, and closes when it has been bought.
class PackWindow : public AbstractWindow
{
public:
    static void Describe(Fields<PackWindow>& fields);
    static Ref<PackWindow> Of(Pack pack);

    /// Opens the window unasked; once it has closed, the pack counts as offered.
    static void Offer(Pack pack);

protected:
    virtual void Init(Pack pack);

    Ref<ButtonText> claimButton;
    Ref<BasicButton> closeButton;

private:
    template <class Window>
    static Ref<PackWindow> Open(Pack pack);

    Ref<Label> itemCount;
};

class NoAdsWindow : public PackWindow
{
public:
    static void Describe(Fields<NoAdsWindow>& fields);
    static Ref<NoAdsWindow> Of() { return PackWindow::Of(Pack::NoAds).As<NoAdsWindow>(); }

private:
    void Init(Pack pack) override;

    Ref<Label> descriptionFirst;
    Ref<Label> descriptionSecond;
    Ref<Label> claimDescription;
    Ref<Label> closeDescription;
};

class VipPackWindow : public PackWindow
{
public:
    static void Describe(Fields<VipPackWindow>& fields);
    static Ref<VipPackWindow> Of() { return PackWindow::Of(Pack::Vip).As<VipPackWindow>(); }

private:
    void Init(Pack pack) override;

    Ref<Label> offerDescription;
};

class StaffPackWindow : public PackWindow
{
public:
    static void Describe(Fields<StaffPackWindow>& fields);

private:
    void Init(Pack pack) override;

    Ref<Label> cashText;
};

// A window's class name is its template's and the name by which the server hears of it.

class CleanerPackWindow : public StaffPackWindow
{
public:
    static Ref<PackWindow> Of() { return PackWindow::Of(Pack::Cleaner); }
};

class PlumberPackWindow : public StaffPackWindow
{
public:
    static Ref<PackWindow> Of() { return PackWindow::Of(Pack::Plumber); }
};

class RobotPackWindow : public StaffPackWindow
{
public:
    static Ref<PackWindow> Of() { return PackWindow::Of(Pack::Robot); }
};

class SnackEmployeePackWindow : public StaffPackWindow
{
public:
    static Ref<PackWindow> Of() { return PackWindow::Of(Pack::SnackEmployee); }
};

class ClimateEmployeePackWindow : public StaffPackWindow
{
public:
    static Ref<PackWindow> Of() { return PackWindow::Of(Pack::ClimateEmployee); }
};

}
