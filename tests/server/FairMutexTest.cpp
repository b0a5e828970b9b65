#include "server/FairMutex.h"

#include <gmock/gmock.h>

#include <mutex>
#include <thread>
#include <vector>

namespace tillwave::server
{
namespace
{

TEST(FairMutex, IsHandedOverInTheOrderItWasAskedForAndToItsHolderAgainAtOnce)
{
    FairMutex mutex;
    std::vector<int> order;
    mutex.lock();
    mutex.lock();
    std::vector<std::thread> others;
    for (int each = 1; each <= 3; ++each)
    {
        others.emplace_back([&, each] {
            const std::lock_guard lock(mutex);
            order.push_back(each);
        });
        while (mutex.Waiting() < static_cast<std::size_t>(each))
            std::this_thread::yield();
    }
    mutex.unlock();
    EXPECT_EQ(mutex.Waiting(), 3U);
    mutex.unlock();
    // Asking again at once, as a worker does between one transaction and the next, it goes behind those that wait.
    {
        const std::lock_guard lock(mutex);
        order.push_back(0);
    }
    for (std::thread& other : others)
        other.join();
    EXPECT_THAT(order, testing::ElementsAre(1, 2, 3, 0));
}

}
}
