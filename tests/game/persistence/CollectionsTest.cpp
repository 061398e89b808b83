/*
 * Drives persisted collections of several shapes (dictionary, list, single record, loose JSON
 * values, file-backed dictionary) through their load, change and save cycle against a real store
 * on disk. A collection loads under its name while it is being constructed, so a test prepares the
 * store first and reads results through a newly constructed collection of the same name. Changes
 * stay in memory until a sync finds the cache interval exceeded, the collection is forced, or a
 * save is requested. Game time (`now`), the captured `errors` and `Restart()` come from the
 * fixture and are shared by the tests' steps.
 */
#include <gtest/gtest.h>

#include "PersistenceFixture.h"
#include "game/persistence/AESEncryptor.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/BaseJsonCollection.h"
#include "game/persistence/BaseListCollection.h"
#include "game/persistence/BaseSingletonCollection.h"
#include "game/persistence/FileSave.h"
#include "game/persistence/PersistenceManager.h"

using namespace Modules::Database;

namespace {

struct Item {
    int32_t Id = 0;
    std::string Name;
    std::vector<int64_t> Stamps;
    // The names passed here become the JSON keys of the stored record, so renaming one makes
    // existing saves miss that field.
    template <class V>
    void Reflect(V& v) {
        v("Id", Id);
        v("Name", Name);
        v("Stamps", Stamps);
    }
    bool operator==(const Item&) const = default;
};

// Lists fields but has no equality of its own: removal compares the fields.
struct Note {
    std::string Text;
    int32_t Page = 0;
    template <class V>
    void Reflect(V& v) {
        // Visiting order does not decide the stored order: Text is visited first, yet the saved
        // record reads `{"Page":2,"Text":"b"}`. The keys of a dictionary collection, by contrast,
        // keep their insertion order.
        v("Text", Text);
        v("Page", Page);
    }
};

// Exposes the protected ForceSaved hook as a plain flag, so one object can be switched between
// waiting for the interval and writing on each change. Base is constructed before `force` is
// initialised, so a virtual call made during that load does not reach this override.
template <class Base>
class Forcible : public Base {
public:
    explicit Forcible(const std::string& name) : Base(name) {}
    bool force = false;

protected:
    bool ForceSaved() const override { return force; }
};

using ItemDict = Forcible<BaseDictCollection<Item>>;
using ItemList = Forcible<BaseListCollection<Item>>;
using NoteList = Forcible<BaseListCollection<Note>>;
using ItemFile = Forcible<BaseDictCollection<Item, Storage::FILE>>;
using OneItem = Forcible<BaseSingletonCollection<Item>>;
using Values = Forcible<BaseJsonCollection<>>;

}  // namespace

class CollectionsTest : public PersistenceFixture {
protected:
    // Reads through the manager, which gives back the JSON text; the raw entry in the store holds
    // it encrypted. An absent entry gives nullopt, which is how the tests tell "never written"
    // from "written as empty".
    std::optional<std::string> Stored(const std::string& name) { return PersistenceManager::Instance().GetPrefs(name); }
};

TEST_F(CollectionsTest, EveryShapeRoundTripsThroughTheStoreOnDisk) {
    {
        ItemDict dict("ItemDict");
        // Key 7 goes in before key 1 so that a store which sorted its keys would be noticed. The
        // stamp 1 << 40 = 1099511627776 does not fit in 32 bits and shows that the full 64-bit
        // value is kept.
        dict.Set("7", Item{7, "seven", {1, 1LL << 40}});
        dict.Set("1", Item{1, "one", {}});
        ItemList list("ItemList");
        list.Append(Item{2, "b", {}});
        list.Prepend(Item{1, "a", {}});
        // Index 2 equals the count at this point, so the insert lands at the end. The ids run [2],
        // [1,2], [1,2,3], then [1,2,3,4,5] after AddRange, and RemoveAt(3) drops id 4, leaving
        // [1,2,3,5].
        list.Insert(2, Item{3, "c", {}});
        list.AddRange({Item{4, "d", {}}, Item{5, "e", {}}});
        list.RemoveAt(3);
        OneItem one("OneItem");
        one.Set(Item{9, "single", {5}});
        Values values("Values");
        values.SetValue("Lv", 3);
        values.SetValue("On", true);
        values.SetValue("Name", std::string("x,y"));
        values.SetValue("Big", int64_t{1} << 40);
        // The record is stored as a string value inside the JSON object, so it has to be read back
        // with the matching GetValueCustomFromStr.
        values.SetValueCustomAsStr("Item", Item{4, "custom", {}});
        ItemFile file("ItemFile");
        file.Set("k", Item{5, "in a file", {}});
        // None of these collections is forced and game time has not moved, so the changes above
        // are still in memory and this loop is what writes them.
        for (PersistentCollection* c :
             std::initializer_list<PersistentCollection*>{&dict, &list, &one, &values, &file}) {
            c->SavePersistent();
        }
    }
    EXPECT_EQ(Stored("ItemDict"),
              R"({"7":{"Id":7,"Name":"seven","Stamps":[1,1099511627776]},"1":{"Id":1,"Name":"one","Stamps":[]}})");
    EXPECT_EQ(Stored("OneItem"), R"({"Id":9,"Name":"single","Stamps":[5]})");
    EXPECT_TRUE(std::filesystem::exists(PersistenceManager::FilePath("ItemFile")));
    Restart();

    ItemDict dict("ItemDict");
    EXPECT_EQ(dict.GetAllKeys(), (std::vector<std::string>{"7", "1"}));
    EXPECT_EQ(dict.Get("7"), (Item{7, "seven", {1, 1LL << 40}}));
    // GetIfContains hands back the caller's fallback for a missing key, while Get throws for the
    // same key.
    EXPECT_EQ(dict.GetIfContains("2", Item{-1, "none", {}}).Id, -1);
    EXPECT_THROW(dict.Get("2"), engine::KeyNotFoundException);

    ItemList list("ItemList");
    std::vector<int32_t> ids;
    for (const Item& item : list.GetAll()) ids.push_back(item.Id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 5}));
    // Four items remain, at indices 0 to 3, so 4 is the first index out of range.
    EXPECT_THROW(list.Get(4), engine::ArgumentOutOfRangeException);

    OneItem one("OneItem");
    EXPECT_EQ(one.Get(), (Item{9, "single", {5}}));

    Values values("Values");
    EXPECT_EQ(values.GetValue<int32_t>("Lv", 0), 3);
    EXPECT_EQ(values.GetValue<bool>("On", false), true);
    EXPECT_EQ(values.GetValue<std::string>("Name", ""), "x,y");
    EXPECT_EQ(values.GetValue<int64_t>("Big", 0), int64_t{1} << 40);
    // 1 << 40 exceeds the int32_t range; the read throws instead of cutting the number down, and
    // does not fall back to the default 0.
    EXPECT_THROW(values.GetValue<int32_t>("Big", 0), engine::OverflowException);
    EXPECT_EQ(values.GetValueCustomFromStr<Item>("Item", Item{}), (Item{4, "custom", {}}));
    EXPECT_EQ(values.GetValue<int32_t>("Absent", 42), 42);

    ItemFile file("ItemFile");
    EXPECT_EQ(file.Get("k").Name, "in a file");
    EXPECT_TRUE(errors.empty());
}

TEST_F(CollectionsTest, FreshCollectionsAreEmptyAndClearedOnesSaveAsEmptyObjects) {
    Values values("Values");
    EXPECT_EQ(values.Serialize(Values::Container::object()), "{}");
    // Asking for an absent value returns the default without recording it, so there is still no
    // entry in the store afterwards.
    EXPECT_EQ(values.GetValue<int32_t>("GameLv", 1), 1);
    EXPECT_EQ(Stored("Values"), std::nullopt);

    ItemDict dict("ItemDict");
    dict.force = true;
    EXPECT_EQ(dict.Count(), 0);
    dict.Set("1", Item{1, "a", {}});
    // Being forced, the clear writes at once and leaves an entry holding an empty object. The
    // entry is not deleted, unlike that of a single-record collection without a record.
    dict.ClearAll();
    EXPECT_EQ(Stored("ItemDict"), "{}");

    ItemList list("ItemList");
    list.force = true;
    list.Append(Item{});
    list.ClearAll();
    EXPECT_EQ(Stored("ItemList"), "[]");
}

TEST_F(CollectionsTest, UnforcedChangesWaitForMoreThanTheCacheInterval) {
    Values values("Values");  // loaded at game time 0
    values.SetValue("A", 1);
    EXPECT_EQ(Stored("Values"), std::nullopt);

    now = 10.0f;  // exactly the interval: not yet
    values.SetValue("B", 2);
    EXPECT_EQ(Stored("Values"), std::nullopt);

    // 10.5 - 0 is more than the interval of 10, so the sync writes A and B and only then is C
    // applied. That is why C is missing from the text and the collection still counts as updated.
    now = 10.5f;  // written at the sync before the change: the newest value waits
    values.SetValue("C", 3);
    EXPECT_EQ(Stored("Values"), R"({"A":1,"B":2})");
    EXPECT_TRUE(values.UpdatedSinceLastCache());

    // The interval now runs from the write at 10.5: 15 - 10.5 = 4.5, so D waits as well.
    now = 15.0f;
    values.SetValue("D", 4);
    EXPECT_EQ(Stored("Values"), R"({"A":1,"B":2})");
    // An explicit Save does not wait for the interval; it brings both C and D into the store.
    values.Save();
    EXPECT_EQ(Stored("Values"), R"({"A":1,"B":2,"C":3,"D":4})");

    // Remove without a key empties the collection in memory; the store follows at the Save below.
    values.Remove();
    EXPECT_EQ(values.Count(), 0);
    values.Save();
    EXPECT_EQ(Stored("Values"), "{}");
}

TEST_F(CollectionsTest, ForcedCollectionsWriteOnEveryMutation) {
    ItemDict dict("ItemDict");
    dict.force = true;
    dict.Set("1", Item{1, "a", {}});
    EXPECT_EQ(Stored("ItemDict"), R"({"1":{"Id":1,"Name":"a","Stamps":[]}})");

    // Removing an absent key is still a mutation and still writes.
    now = 3.0f;
    dict.Remove("absent");
    // The stored text is the same before and after this removal, so the cache time is what proves
    // the write. Three seconds is below the interval, so the write comes from the force flag.
    EXPECT_EQ(dict.LastCacheTime(), 3.0f);
    EXPECT_FALSE(dict.UpdatedSinceLastCache());
}

TEST_F(CollectionsTest, ListRemoveComparesFields) {
    NoteList notes("NoteList");
    notes.force = true;
    notes.Append(Note{"a", 1});
    notes.Append(Note{"b", 2});
    notes.Append(Note{"a", 1});
    // Removal stops at the first match: [a, b, a] becomes [b, a], not [b].
    notes.Remove(Note{"a", 1});  // a different object with the same fields
    ASSERT_EQ(notes.Count(), 2);
    EXPECT_EQ(notes.Get(0).Text, "b");
    EXPECT_EQ(notes.Get(1).Text, "a");
    // Text matches but Page does not; all fields must agree for an item to be removed.
    notes.Remove(Note{"a", 2});  // no match: nothing removed
    EXPECT_EQ(notes.Count(), 2);
    EXPECT_EQ(Stored("NoteList"), R"([{"Page":2,"Text":"b"},{"Page":1,"Text":"a"}])");
}

TEST_F(CollectionsTest, ASingleRecordCollectionWithoutRecordDeletesItsEntry) {
    OneItem one("OneItem");
    one.SetAndSave(Item{1, "a", {}});
    ASSERT_TRUE(Stored("OneItem").has_value());
    one.Remove();
    // With no record to write, the save deletes the entry, so the next load finds nothing and
    // GetIfContains yields its fallback.
    one.Save();
    EXPECT_EQ(Stored("OneItem"), std::nullopt);
    // Asks the store itself, because a nullopt from the manager could also come from an entry that
    // is present but holds the wrong kind of value.
    EXPECT_FALSE(engine::PlayerPrefs::Store().HasKey(PersistenceManager::PrefsEntryName("OneItem")));
    EXPECT_EQ(one.GetIfContains(Item{2, "fallback", {}}).Id, 2);
}

TEST_F(CollectionsTest, LooseValuesConvertOnTheWayOut) {
    // Has to come before the construction below, which is when the text is loaded.
    PersistenceManager::Instance().SetPrefs("Values", R"({"Lv":12,"Text":"12","Flag":true,"Big":"1.5","Null":null})");
    Values values("Values");
    EXPECT_EQ(values.GetValue<int32_t>("Lv", 0), 12);
    EXPECT_EQ(values.GetValue<int32_t>("Text", 0), 12);
    EXPECT_EQ(values.GetValue<double>("Big", 0), 1.5);
    EXPECT_EQ(values.GetValue<int32_t>("Flag", 0), 1);
    EXPECT_EQ(values.GetValue<std::string>("Lv", ""), "12");
    // The key exists, so the fallback "x" is not used: a stored null becomes an empty optional.
    EXPECT_EQ(values.GetValue<std::optional<std::string>>("Null", "x"), std::nullopt);
    EXPECT_EQ(values.GetValue<int32_t>("Null", 5), 0);  // cannot be cast: the type's default
    // The default covers absent keys only. "12" is present but is no boolean text, so the
    // conversion throws instead of returning false.
    EXPECT_THROW(values.GetValue<bool>("Text", false), engine::FormatException);
}

// Each case breaks a later stage of the load: decryption, JSON parsing, the expected object at the
// top, then the conversion of a record's field. The outcome must be the same in each: an empty
// collection, one logged error and an exact copy of the stored text.
TEST_F(CollectionsTest, UnreadableStoredTextIsQuarantinedAndTheCollectionStartsEmpty) {
    const std::string entry = PersistenceManager::PrefsEntryName("ItemDict");
    struct Case {
        const char* what;
        std::string stored;
    } cases[] = {
        {"not a cipher text", "%%% tampered %%%"},
        {"not JSON", SaveSystem::AESEncryptor::Encrypt("{\"1\":", PersistenceManager::PASSWORD())},
        {"wrong shape", SaveSystem::AESEncryptor::Encrypt("[1,2]", PersistenceManager::PASSWORD())},
        {"wrong record", SaveSystem::AESEncryptor::Encrypt(R"({"1":{"Id":"x"}})", PersistenceManager::PASSWORD())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        engine::PrefsStore& prefs = engine::PlayerPrefs::Store();
        // Writes beneath the manager, so the text reaches the store as it stands, without being
        // encrypted on the way.
        prefs.SetString(entry, c.stored);
        ItemDict dict("ItemDict");
        EXPECT_EQ(dict.Count(), 0);
        ASSERT_FALSE(dict.QuarantineEntry().empty());
        EXPECT_EQ(prefs.GetString(dict.QuarantineEntry()), c.stored);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("ItemDict"), std::string::npos) << errors[0];
        // The message must name the copy as well as the collection, so that whoever reads the log
        // can find the kept data.
        EXPECT_NE(errors[0].find(dict.QuarantineEntry()), std::string::npos) << errors[0];

        // The next save replaces the entry; the copy stays.
        dict.force = true;
        dict.Set("1", Item{1, "new", {}});
        Restart();
        EXPECT_EQ(engine::PlayerPrefs::Store().GetString(dict.QuarantineEntry()), c.stored);
        EXPECT_EQ(ItemDict("ItemDict").Get("1").Name, "new");
    }
}

// An entry that holds a number where the collection's text belongs reads as nothing; it is an
// error naming the entry, kept aside like an unreadable text.
TEST_F(CollectionsTest, AnEntryOfTheWrongKindIsNamedAndKeptAside) {
    const std::string entry = PersistenceManager::PrefsEntryName("ItemDict");
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "integer" : "float");
        errors.clear();
        engine::PrefsStore& prefs = engine::PlayerPrefs::Store();
        if (whole)
            prefs.SetInt(entry, 7);
        else
            prefs.SetFloat(entry, 7.5f);
        ItemDict dict("ItemDict");
        EXPECT_EQ(dict.Count(), 0);
        ASSERT_FALSE(dict.QuarantineEntry().empty());
        // Compares the stored values themselves, so the copy must stay a number of the same kind.
        // It also shows that the load left the original entry in place.
        EXPECT_EQ(prefs.Get(dict.QuarantineEntry()), prefs.Get(entry));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("ItemDict"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(entry + " holds " + (whole ? "a whole number" : "a fractional number")),
                  std::string::npos)
            << errors[0];
        dict.force = true;
        dict.Set("1", Item{1, "new", {}});
        Restart();
        EXPECT_EQ(ItemDict("ItemDict").Get("1").Name, "new");
        // Clears this round's copy, so that a copy found in the float round was made in that
        // round.
        engine::PlayerPrefs::Store().DeleteKey(dict.QuarantineEntry());
    }
}

TEST_F(CollectionsTest, UnreadableSaveFilesAreQuarantinedToo) {
    {
        ItemFile file("ItemFile");
        file.SetAndSave("k", Item{1, "a", {}});
    }
    std::filesystem::path path = PersistenceManager::FilePath("ItemFile");
    // The outer file encoding is valid and only the text inside it is not cipher text, so the load
    // gets past the file layer and fails at decryption.
    std::string tampered = SaveSystem::FileSave::EncodeBinary("not a cipher text!!");
    WriteBytes(path, tampered);
    ItemFile file("ItemFile");
    EXPECT_EQ(file.Count(), 0);
    ASSERT_FALSE(file.QuarantineEntry().empty());
    // For a file-backed collection the quarantine entry is a path to a file, not a key in the
    // prefs store.
    EXPECT_EQ(ReadBytes(file.QuarantineEntry()), tampered);
    EXPECT_TRUE(Logged("ItemFile"));
}
