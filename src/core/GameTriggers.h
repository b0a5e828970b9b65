#pragma once

#include "engine/base/Fields.h"

namespace tillwave
{

/// Which milestones have fired on this installation; kept in the preferences.
struct TriggerData
{
    bool CustomerServed = false;
    bool ShopCompleted = false;

    static void Describe(Fields<TriggerData>& fields);

    static TriggerData Load();
    void Save() const;
};

/// The reactions to milestones of the player's progress, each once for an installation.
class GameTriggers
{
public:
    void Init() { data = TriggerData::Load(); }
    void Dispose() const { data.Save(); }

    void BuyCashier();
    void CompleteShop();

private:
    void ShowRateScreen() const;

    TriggerData data;
};

}
