// Several collections saved as one exchange: on disk all of it or none of it, after a kill as
// after an undo, and an undone exchange leaves every collection in memory as it was before.
#include "game/persistence/SaveBatch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "PersistenceFixture.h"
#include "engine/core/Exceptions.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/BaseJsonCollection.h"
#include "game/persistence/PersistenceManager.h"

using namespace Modules::Database;

namespace {

struct Weapon {
    int32_t ItemId = 0;
    int32_t Count = 0;
    template <class V>
    void Reflect(V& v) {
        v("ItemId", ItemId);
        v("Count", Count);
    }
};

// The weapon stock saves on every change; the wallet (as the player's loose values) saves when
// asked and otherwise defers.
class Stock : public BaseDictCollection<Weapon> {
public:
    Stock() : BaseDictCollection<Weapon>("Stock") {}

protected:
    bool ForceSaved() const override { return true; }
};
class Wallet : public BaseJsonCollection<> {
public:
    Wallet() : BaseJsonCollection<>("Wallet") {}
};

}  // namespace

class SaveBatchTest : public PersistenceFixture {
protected:
    static std::optional<std::string> Stored(const std::string& name) {
        return PersistenceManager::Instance().GetPrefs(name);
    }
    // A purchase: the coins go down and is saved, a weapon comes into the stock.
    static void Buy(Wallet& wallet, Stock& stock) {
        wallet.SetValue<int32_t>("Coins", wallet.GetValue<int32_t>("Coins", 0) - 30);
        wallet.Save();
        stock.Set("10002", Weapon{10002, stock.GetIfContains("10002", Weapon{10002, 0}).Count + 2});
    }
    // Runs `exchange` in a child process on the same store; `exchange` kills it with SIGKILL
    // where it likes. The store is opened again here.
    void KilledAfter(const std::function<void(Wallet&, Stock&)>& exchange) {
        engine::PlayerPrefs::Close();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
            Wallet wallet;
            Stock stock;
            exchange(wallet, stock);
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
    }
};

// Killed inside the batch, after every write of the exchange: none of them is on disk.
// Killed after its Commit: all of them are.
TEST_F(SaveBatchTest, AKillLeavesAllOfTheExchangeOrNone) {
    {
        Wallet wallet;
        wallet.SetValue<int32_t>("Coins", 100);
        wallet.Save();
    }
    KilledAfter([](Wallet& wallet, Stock& stock) {
        SaveBatch batch;
        Buy(wallet, stock);
        SaveBatch inner;
        stock.Set("10003", Weapon{10003, 1});
        inner.Commit();
        raise(SIGKILL);
    });
    EXPECT_EQ(Stored("Wallet"), R"({"Coins":100})");
    EXPECT_EQ(Stored("Stock"), std::nullopt);

    KilledAfter([](Wallet& wallet, Stock& stock) {
        SaveBatch batch;
        Buy(wallet, stock);
        batch.Commit();
        raise(SIGKILL);
    });
    EXPECT_EQ(Stored("Wallet"), R"({"Coins":70})");
    EXPECT_EQ(Stored("Stock"), R"({"10002":{"Count":2,"ItemId":10002}})");
}

// An exchange undone (ended without Commit, by an exception or by an inner batch that did not
// commit) gives every collection back what it held, a change still waiting for the deferred
// save included, and leaves the disk as it was.
TEST_F(SaveBatchTest, AnUndoneExchangeRestoresMemoryAndDisk) {
    struct Case {
        const char* name;
        bool throws;
        std::function<void(Wallet&, Stock&)> exchange;
    };
    const Case cases[] = {
        {"an exception passes through", true,
         [](Wallet& wallet, Stock& stock) {
             SaveBatch batch;
             Buy(wallet, stock);
             throw std::runtime_error("no room for the weapon");
         }},
        {"an inner batch ends without Commit", true,
         [](Wallet& wallet, Stock& stock) {
             SaveBatch batch;
             {
                 SaveBatch inner;
                 Buy(wallet, stock);
             }
             batch.Commit();
         }},
        {"the batch ends without Commit", false,
         [](Wallet& wallet, Stock& stock) {
             SaveBatch batch;
             Buy(wallet, stock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::Store().DeleteAll();
        Wallet wallet;
        Stock stock;
        wallet.SetValue<int32_t>("Coins", 100);
        wallet.Save();
        stock.Set("10001", Weapon{10001, 4});
        wallet.SetValue<bool>("MusicOn", false);  // deferred: not on disk yet
        ASSERT_TRUE(wallet.UpdatedSinceLastCache());

        if (c.throws)
            EXPECT_ANY_THROW(c.exchange(wallet, stock));
        else
            c.exchange(wallet, stock);
        EXPECT_FALSE(SaveBatch::IsOpen());
        EXPECT_EQ(wallet.GetValue<int32_t>("Coins", 0), 100);
        EXPECT_FALSE(wallet.GetValue<bool>("MusicOn", true));
        EXPECT_TRUE(wallet.UpdatedSinceLastCache()) << "the deferred change still waits for its save";
        EXPECT_EQ(stock.Count(), 1);
        EXPECT_EQ(stock.Get("10001").Count, 4);
        EXPECT_EQ(Stored("Wallet"), R"({"Coins":100})");
        EXPECT_EQ(Stored("Stock"), R"({"10001":{"Count":4,"ItemId":10001}})");

        // The next exchange goes through whole.
        {
            SaveBatch batch;
            Buy(wallet, stock);
            batch.Commit();
        }
        EXPECT_EQ(Stored("Wallet"), R"({"Coins":70,"MusicOn":false})");
        EXPECT_EQ(stock.Get("10002").Count, 2);
    }
}
