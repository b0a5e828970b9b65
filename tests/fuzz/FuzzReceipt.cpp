// Receipts of store purchases, whatever the store put in them: a purchase is credited or stays pending, and the game
// goes on.

#include "FuzzGame.h"

#include "engine/base/Process.h"
#include "platform/standins/DesktopStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tillwave;
    TestGame& game = fuzz::Game();
    DesktopStore& store = Process::Get<DesktopStore>();
    const std::vector<StoreProduct> products = store.Products();
    if (products.empty())
        return 0;
    const std::size_t pick = size == 0 ? 0 : data[0] % products.size();
    store.PayWith(products[pick].Definition.Id, std::string(fuzz::Text(data, size)));
    game.Wait(0.5f);
    fuzz::Settle(game);
    return 0;
}
