// Award records: award texts through the three parsers, wire award lists
// through getAwardList/dealWithAward (with mode 2's merge), the detail popup
// requests of a tapped award, and the template table behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/UiKitFixtures.h"

using marmot::MMArray;

namespace {

// Keeps the objects posted under one name.
class Recorder : public marmot::MMObject {
public:
    // The null last argument sets no filter on the sender. The destructor removes the observer
    // again, so the centre cannot call a recorder that is gone.
    explicit Recorder(const std::string& name)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(Recorder::onPost), name.c_str(), nullptr);
    }
    ~Recorder() override { marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }

    void onPost(marmot::MMObject* object)
    {
        // Null posts are stored too, because a post without an object still counts. Other objects
        // are retained, since the poster may drop its reference before the test looks at them.
        posts.push_back(object);
        if (object) object->retain();
    }
    void clear()
    {
        // Gives back the references taken in onPost. The destructor does not do this, so clear()
        // has to run before the last release.
        for (marmot::MMObject* o : posts) {
            if (o) o->release();
        }
        posts.clear();
    }

    std::vector<marmot::MMObject*> posts;
};

// One observer per name, so the test sees which name was posted.
struct Posts {
    // The recorders are raw pointers, each with the one reference from new, which the destructor
    // gives back. A copied Posts would release them twice, so it is passed around by reference or
    // not at all.
    explicit Posts(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) recorders.emplace_back(new Recorder(name), name);
    }
    ~Posts()
    {
        for (auto& r : recorders) {
            r.first->clear();
            r.first->release();
        }
    }
    // "name" or "name:text" for each post, grouped by name in the order given.
    std::vector<std::string> seen() const
    {
        // Because of the grouping, the result shows the order of posts within one name but not
        // between two names. A post whose object is null or not a string appears as the bare name.
        std::vector<std::string> out;
        for (const auto& r : recorders) {
            for (marmot::MMObject* o : r.first->posts) {
                auto* text = dynamic_cast<marmot::MMString*>(o);
                out.push_back(text ? r.second + ":" + text->getString() : r.second);
            }
        }
        return out;
    }
    MMArray* lastArray(const std::string& name) const
    {
        for (const auto& r : recorders) {
            // Looks at the newest post only and gives null when that one is not an array. The
            // pointer is borrowed: the recorder's reference keeps it alive until Posts is
            // destroyed.
            if (r.second == name && !r.first->posts.empty()) return dynamic_cast<MMArray*>(r.first->posts.back());
        }
        return nullptr;
    }
    std::vector<std::pair<Recorder*, std::string>> recorders;
};

// Gives null for a null array, an index past the end or an object of another type. The tests use
// the result directly, so they assert the count first.
AwardData* at(MMArray* array, unsigned int i)
{
    return array && i < array->count() ? dynamic_cast<AwardData*>(array->objectAtIndex(i)) : nullptr;
}

// Fills the shadow entity for each kind and adds an npc record only when npcTypeId is not 0. Kind
// 10 is built from that npc record, so its caller passes 0 as the plain type id.
void addAward(google::protobuf::RepeatedPtrField<Vx::Protocol::Award>& awards, int kind, int64_t typeId, int count,
              int64_t npcTypeId = 0)
{
    Vx::Protocol::Award* award = awards.Add();
    award->set_entitytype(static_cast<Vx::Protocol::EntityType>(kind));
    award->set_preview(false);
    award->set_satisfied(true);
    award->mutable_shadowentity()->set_typeid_(typeId);
    award->mutable_shadowentity()->set_count(count);
    if (npcTypeId) {
        award->mutable_npc()->set_id(1);
        award->mutable_npc()->set_typeid_(npcTypeId);
    }
}

class AwardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uikit::fillGameTables(tables);
        // These words differ on purpose from the texts of the single parser: its soul stone suffix
        // has one more character than the word given here. A result therefore shows whether the
        // text came from the word table or from the code.
        uikit::loadWords(files, {{"SoulStone", "魂石"},
                                 {"fragment", "残片"},
                                 {"silver", "银两"},
                                 {"MoreSilverBetter", "多多益善"},
                                 {"Strength", "体力"},
                                 {"RaiseStrength", "加体力"},
                                 {"Energey", "精力"},
                                 {"RaiseEnergey", "加精力"},
                                 {"ChallengeTimes", "挑战"},
                                 {"RaiseChallengeTimes", "加挑战"},
                                 {"Endurance", "魔力"},
                                 {"WantedTimes", "历练"},
                                 {"WisdomCrystal", "结晶"},
                                 {"ExchangeJiaBook", "换天书"}});
    }
    void TearDown() override
    {
        // The words and the state of UIHelper outlive a fixture, so both are dropped before the
        // next test fills them again.
        WordController::destroyInstanceForTests();
        UIHelper::resetForTests();
    }

    marmot::test::GameResourceFixture files;
    uikit::TemplateTables tables;
};

}  // namespace

TEST_F(AwardTest, SingleParserBuildsEachKind)
{
    // One award text of the form kind:id:count and the record it must give. The numbers are kept
    // as strings in the record, which is why they are compared as text.
    struct Case {
        const char* text;
        const char* name;
        const char* count;
        const char* displayKind;
        const char* typeId;
        const char* quality;
        int isPlayerValue;
        bool isSoulStone;
    };
    // A fragment id holds the magic item and the piece: 200014 is item 20001 with piece index 4,
    // shown as piece 5. The kinds from 102 up are player values, whose quality field holds a
    // picture name instead of a grade. Of these, 102 and 110 keep their id and the others leave it
    // empty.
    const Case cases[] = {
        {"7:40001:5", "回春丹", "5", "1", "40001", "1", 0, false},
        {"3:20001:9", "紫金铃", "1", "1", "20001", "4", 0, false},  // magic items count one
        {"5:30001:2", "青锋剑", "2", "1", "30001", "2", 0, false},
        {"2:10005:30", "青云子灵魂石", "30", "0", "10005", "3", 0, true},
        {"10:10005:4", "青云子", "1", "0", "10005", "3", 0, false},
        {"8:50001:1", "白鹿", "1", "1", "50001", "3", 0, false},
        {"12:200014:2", "紫金铃碎片5", "2", "1", "20001", "4", 0, false},
        {"101:40094:300", "银两", "300", "1", "40094", "0", 0, false},
        {"102:7:50", "体力", "50", "1", "7", "ic_004.png", 1, false},
        {"103:0:50", "精力", "50", "1", "", "ic_004.png", 1, false},
        {"107:0:3", "挑战次数", "3", "1", "", "ic_004.png", 1, false},
        {"108:0:3", "魔力", "3", "1", "", "ic_004.png", 1, false},
        {"110:9:1", "智慧结晶", "1", "1", "9", "ic_004.png", 1, false},
    };
    for (const Case& c : cases) {
        AwardData* award = UIHelper::getAwardByStr(std::string(c.text));
        ASSERT_NE(award, nullptr) << c.text;
        EXPECT_EQ(award->name, c.name) << c.text;
        EXPECT_EQ(award->count, c.count) << c.text;
        EXPECT_EQ(award->displayKind, c.displayKind) << c.text;
        EXPECT_EQ(award->typeId, c.typeId) << c.text;
        EXPECT_EQ(award->quality, c.quality) << c.text;
        EXPECT_EQ(award->isPlayerValue, c.isPlayerValue) << c.text;
        EXPECT_EQ(award->isSoulStone, c.isSoulStone) << c.text;
        // atoi stops at the first colon, so "12:200014:2" gives 12.
        EXPECT_EQ(award->kind, std::atoi(c.text)) << c.text;
        EXPECT_TRUE(award->secondText.empty());
    }
    AwardData* stamina = UIHelper::getAwardByStr(std::string("102:7:50"));
    // This text is the parser's own; the word table of this fixture would have given the shorter
    // one that the wire awards show.
    EXPECT_EQ(stamina->description, "增加体力，多打几次副本");
    EXPECT_TRUE(stamina->code.empty());
    AwardData* crystal = UIHelper::getAwardByStr(std::string("110:9:1"));
    EXPECT_EQ(crystal->code, "ic_013.png");
    EXPECT_EQ(crystal->description, "智慧的结晶，可以用来兑换甲级天书。");
    AwardData* item = UIHelper::getAwardByStr(std::string("7:40001:5"));
    EXPECT_EQ(item->code, "item401");
    EXPECT_EQ(item->description, "丹药");

    // A 64-bit id is read whole (and names no item here, so it falls through).
    EXPECT_EQ(UIHelper::getAwardByStr(std::string("7:5000000000:1")), nullptr);
    // The mount record is asked for with mount kind 0.
    tables.variants.clear();
    UIHelper::getAwardByStr(std::string("8:50001:1"));
    // The list was cleared first because the kind 8 row of the loop above has already asked for a
    // mount.
    EXPECT_EQ(tables.variants, std::vector<int>{0});
}

TEST_F(AwardTest, SingleParserRefusals)
{
    // The single parser needs two colons, so "7:40001" is refused here although the list parser
    // accepts it. The other texts have a kind without a builder, except the last, whose companion
    // is not in the table.
    for (const char* text : {"7:40001", "", "7", "6:1:1", "4:1:1", "9:1:1", "11:1:1", "0:1:1", "111:1:1",
                             "2:99999:1" /* a soul stone without a companion */}) {
        EXPECT_EQ(UIHelper::getAwardByStr(std::string(text)), nullptr) << text;
    }
    // Only the first and last ":" count: the middle number is the id.
    AwardData* award = UIHelper::getAwardByStr(std::string("7:40002:x:4"));
    ASSERT_NE(award, nullptr);
    // The kind ends at the first colon and the count starts after the last, which leaves "40002:x"
    // in the middle; reading it as a number stops at the colon.
    EXPECT_EQ(award->typeId, "40002");
    EXPECT_EQ(award->count, "4");
}

TEST_F(AwardTest, TableFallbackAndMissingTables)
{
    // An id outside the table shows the table's fallback template.
    tables.fallback(TemplateLookup::Item, "40000", "无名之物");
    AwardData* award = UIHelper::getAwardByStr(std::string("7:49999:1"));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->name, "无名之物");
    // The record takes its id from the template that was found, not from the text, so 49999 turns
    // into 40000.
    EXPECT_EQ(award->typeId, "40000");

    // A kind whose table has not registered gives no record.
    TemplateLookup::setFinder(TemplateLookup::Mount, nullptr);
    EXPECT_FALSE(TemplateLookup::hasFinder(TemplateLookup::Mount));
    EXPECT_EQ(UIHelper::getAwardByStr(std::string("8:50001:1")), nullptr);
    marmot::MMArray* list = MMArray::create();
    // The list parser appends nothing in this case, so a caller has to compare counts to notice a
    // dropped award.
    UIHelper::getAwardByStr(list, "8:50001:1");
    EXPECT_EQ(list->count(), 0u);
    TemplateLookup::reset();
    // After the reset no table is registered, so even an item that was found in the earlier tests
    // gives no record.
    EXPECT_EQ(UIHelper::getAwardByStr(std::string("7:40001:5")), nullptr);
    // The fixed-text kinds need no table.
    EXPECT_NE(UIHelper::getAwardByStr(std::string("103:0:5")), nullptr);
}

TEST_F(AwardTest, ListParserAndCutDownStr)
{
    MMArray* list = MMArray::create();
    // The return value counts the pieces that are not empty, not the records: nine pieces, one of
    // them empty, give 8. Two of those have no builder, which leaves six records in the list.
    EXPECT_EQ(UIHelper::cutDownStr(list, "7:40001:5|3:20001:9||2:10005:30|7:40001|8:50001:2|101:0:300|6:1:1|102:0:5"),
              8);
    ASSERT_EQ(list->count(), 6u);  // kinds 6 and 102 have no builder here

    EXPECT_EQ(at(list, 0)->name, "回春丹");
    EXPECT_EQ(at(list, 0)->count, "5");
    EXPECT_EQ(at(list, 1)->name, "紫金铃");
    EXPECT_EQ(at(list, 1)->count, "9");  // the list parser keeps the count
    EXPECT_EQ(at(list, 2)->name, "青云子");  // no suffix
    EXPECT_TRUE(at(list, 2)->isSoulStone);
    EXPECT_EQ(at(list, 2)->displayKind, "0");
    EXPECT_EQ(at(list, 3)->name, "回春丹");
    // The single parser returns null for the same text.
    EXPECT_EQ(at(list, 3)->count, "0");  // "7:40001" is an item with no count
    EXPECT_EQ(at(list, 4)->name, "白鹿");
    EXPECT_EQ(at(list, 5)->name, "银两");
    EXPECT_EQ(at(list, 5)->code, "item026");
    EXPECT_EQ(at(list, 5)->quality, "ic_004.png");
    EXPECT_EQ(at(list, 5)->description, "多多益善");
    // Silver is built without a look at the item table here, so it has no type id, while the
    // single parser gives 40094 from the text.
    EXPECT_TRUE(at(list, 5)->typeId.empty());

    // The mount record of the list parser is of mount kind 1.
    tables.variants.clear();
    UIHelper::getAwardByStr(list, "8:50001:2");
    // The single parser asks for mount kind 0, so the two parsers can show different records for
    // the same id.
    EXPECT_EQ(tables.variants, std::vector<int>{1});

    MMArray* empty = MMArray::create();
    EXPECT_EQ(UIHelper::cutDownStr(empty, ""), 0);
    EXPECT_EQ(empty->count(), 0u);

    // Empty pieces are skipped: "7::5" is kind 7, id 5.
    MMArray* skipped = MMArray::create();
    UIHelper::getAwardByStr(skipped, "7::40002");
    ASSERT_EQ(skipped->count(), 1u);
    EXPECT_EQ(at(skipped, 0)->typeId, "40002");
    EXPECT_EQ(at(skipped, 0)->count, "0");
}

TEST_F(AwardTest, SepAwardStrAndAwardTexts)
{
    // The array starts at -1 to show that each slot is written. The text holds four numbers for
    // three slots, and the fourth must be ignored or it would be written past the end.
    int numbers[3] = {-1, -1, -1};
    UIHelper::sepAwardStr("7:40001:5:9", numbers);
    EXPECT_EQ(numbers[0], 7);
    EXPECT_EQ(numbers[1], 40001);
    EXPECT_EQ(numbers[2], 5);
    int partial[3] = {0, 0, 0};
    UIHelper::sepAwardStr("12", partial);
    EXPECT_EQ(partial[0], 12);
    EXPECT_EQ(partial[1], 0);
    // Numbers beyond 32 bits are held at the limit.
    int big[3] = {0, 0, 0};
    UIHelper::sepAwardStr("7:99999999999:-99999999999", big);
    EXPECT_EQ(big[1], 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so the lowest value
    // cannot be spelled as one literal.
    EXPECT_EQ(big[2], -2147483647 - 1);

    // Builds the same kind:id:count form that the parsers read, so its result can be fed back to
    // them.
    EXPECT_EQ(UIHelper::createAwardToString(7, "40001", 5), "7:40001:5");
    EXPECT_EQ(UIHelper::createAwardToString(2, "10005", 30), "2:10005:30");
}

TEST_F(AwardTest, AwardVRecords)
{
    EXPECT_EQ(UIHelper::getAwardV(""), nullptr);
    EXPECT_EQ(UIHelper::getAwardV("0"), nullptr);

    AwardV* soul = UIHelper::getAwardV("2:10005:30");
    ASSERT_NE(soul, nullptr);
    // Unlike the records of getAwardByStr, this one belongs to the caller, who has to release it.
    // That is why each block here ends with release().
    EXPECT_EQ(soul->retainCount(), 1u);
    EXPECT_EQ(soul->icon, "npc105_b.png");  // portrait icons are never checked
    EXPECT_EQ(soul->name, "青云子");
    // The name stays bare and the suffix has its own field, while getAwardByStr joins both into
    // the name.
    EXPECT_EQ(soul->soulStoneText, "魂石");
    EXPECT_TRUE(soul->isSoulStone);
    EXPECT_EQ(soul->count, "30");
    EXPECT_EQ(soul->typeId, "10005");
    soul->release();

    // Item icons fall back when their frame is not in the sheets.
    AwardV* item = UIHelper::getAwardV("7:40001:5");
    EXPECT_EQ(item->icon, "friend000_b.png");
    EXPECT_EQ(item->quality, "1");
    EXPECT_EQ(item->description, "丹药");
    EXPECT_TRUE(item->soulStoneText.empty());
    item->release();

    AwardV* stamina = UIHelper::getAwardV("102:0:20");
    EXPECT_EQ(stamina->kind, 102);
    EXPECT_EQ(stamina->count, "20");
    // The id is copied from the text even when it is 0, and the name and icon stay empty for a
    // player value.
    EXPECT_EQ(stamina->typeId, "0");
    EXPECT_TRUE(stamina->name.empty());
    EXPECT_TRUE(stamina->icon.empty());
    stamina->release();
}

TEST_F(AwardTest, TappedAwardsAskForTheirDetailPopup)
{
    std::vector<std::pair<int, std::string>> selected;
    // The lambda writes to a local vector by reference, so it must not be called once this test
    // has returned.
    UIHelper::setNpcInfoSelector([&](int showType, const std::string& id) { selected.emplace_back(showType, id); });
    Posts posts({"UIShowNPCInfo", "UIShowTemplateMagicInfo", "UIShowTemplateEquipeInfo", "UIShowTemplateItemInfo",
                 "UIShowTemplateHorseInfo", "UIVIPAwardList"});

    UIHelper::showInfoByEntityType(3, "20001", 0);
    UIHelper::showInfoByEntityType(5, "30001", 0);
    UIHelper::showInfoByEntityType(7, "40003", 0);  // 40001 to 40005: nothing
    UIHelper::showInfoByEntityType(7, "40002", 0);
    UIHelper::showInfoByEntityType(7, "40094", 0);
    // The pack's contents are posted as one text in the form that cutDownStr splits: pieces
    // divided by "|", each kind:id:count.
    UIHelper::showInfoByEntityType(7, "45001", 0);  // a gift pack lists its contents
    UIHelper::showInfoByEntityType(7, "49999", 0);  // no template: nothing
    UIHelper::showInfoByEntityType(8, "50001", 0);
    UIHelper::showInfoByEntityType(2, "10005", 7);
    UIHelper::showInfoByEntityType(10, "10006", 2);
    // These kinds have no popup: they add neither a post nor a selection to the lists compared
    // below.
    for (int kind : {4, 6, 9, 12, 101}) UIHelper::showInfoByEntityType(kind, "1", 0);

    // The two companion posts stand first although they were sent last, because seen() groups by
    // the order of names given to Posts.
    EXPECT_EQ(posts.seen(), (std::vector<std::string>{
                                "UIShowNPCInfo", "UIShowNPCInfo", "UIShowTemplateMagicInfo:20001",
                                "UIShowTemplateEquipeInfo:30001", "UIShowTemplateItemInfo:40094",
                                "UIShowTemplateHorseInfo:50001", "UIVIPAwardList:7:40001:2|7:40002:1"}));
    // Soul stones show the companion with view 3; companions with the caller's view.
    EXPECT_EQ(selected, (std::vector<std::pair<int, std::string>>{{3, "10005"}, {2, "10006"}}));
}

TEST_F(AwardTest, WireAwardsBecomeRecordsInOrder)
{
    google::protobuf::RepeatedPtrField<Vx::Protocol::Award> awards;
    addAward(awards, 7, 40001, 5);
    addAward(awards, 8, 50001, 2);
    addAward(awards, 6, 1, 1);             // no builder: dropped
    addAward(awards, 10, 0, 9, 10005);     // companions come from the award's own record
    addAward(awards, 3, 20001, 4);         // count one
    addAward(awards, 2, 10005, 12);
    addAward(awards, 12, 200013, 3);
    addAward(awards, 102, 0, 30);
    addAward(awards, 103, 5, 20);
    addAward(awards, 107, 0, 2);
    addAward(awards, 108, 0, 2);
    addAward(awards, 110, 8, 1);
    addAward(awards, 2, 99999, 1);         // soul stone of no companion: skipped

    MMArray* list = MMArray::create();
    // Returns the array it was given, so the call can be chained; no new one is made.
    EXPECT_EQ(UIHelper::getAwardList(awards, list), list);
    // Thirteen awards went in. Kind 6 and the soul stone of the unknown companion 99999 drop out,
    // and the records after them move up without leaving a gap.
    ASSERT_EQ(list->count(), 11u);
    struct Expect {
        int kind;
        const char* name;
        const char* count;
        const char* typeId;
        const char* description;
    };
    // The names and descriptions of the player values come from the word table here. Fragment
    // 200013 shows piece 4, its index 3 plus one, under the id of the whole item, 20001.
    const Expect expected[] = {
        {7, "回春丹", "5", "40001", "丹药"},   {8, "白鹿", "2", "50001", "坐骑"},
        {10, "青云子", "1", "10005", "剑修"},  {3, "紫金铃", "1", "20001", "法宝"},
        {2, "青云子魂石", "12", "10005", "魂石"}, {12, "紫金铃残片4", "3", "20001", "法宝"},
        {102, "体力", "30", "0", "加体力"},    {103, "精力", "20", "", "加精力"},
        {107, "挑战", "2", "", "加挑战"},      {108, "魔力", "2", "", "历练"},
        {110, "结晶", "1", "8", "换天书"},
    };
    for (unsigned int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(list, i)->kind, expected[i].kind);
        EXPECT_EQ(at(list, i)->name, expected[i].name);
        EXPECT_EQ(at(list, i)->count, expected[i].count);
        EXPECT_EQ(at(list, i)->typeId, expected[i].typeId);
        EXPECT_EQ(at(list, i)->description, expected[i].description);
        EXPECT_EQ(at(list, i)->retainCount(), 1u);  // the list is the only owner
    }
    EXPECT_EQ(at(list, 4)->displayKind, "0");
    EXPECT_TRUE(at(list, 4)->isSoulStone);
    EXPECT_EQ(at(list, 6)->isPlayerValue, 1);
    EXPECT_EQ(at(list, 6)->quality, "ic_004.png");
    EXPECT_EQ(at(list, 8)->code, "ic_013.png");
    // Records are appended to what the array holds.
    UIHelper::getAwardList(awards, list);
    EXPECT_EQ(list->count(), 22u);
}

TEST_F(AwardTest, DealWithAwardPostsByMode)
{
    Posts posts({"UIGetAwardRemind", "UIReturnGiftTaken"});
    google::protobuf::RepeatedPtrField<Vx::Protocol::Award> awards;
    addAward(awards, 7, 40001, 2);
    addAward(awards, 8, 50001, 1);

    // Mode 0: the ordinary notice with the records in award order.
    UIHelper::dealWithAward(awards, nullptr, 0);
    // With a null array the records go into an array made by the call itself, which the recorder's
    // reference keeps alive for the checks below.
    ASSERT_EQ(posts.seen(), std::vector<std::string>{"UIGetAwardRemind"});
    MMArray* posted = posts.lastArray("UIGetAwardRemind");
    ASSERT_EQ(posted->count(), 2u);
    EXPECT_EQ(at(posted, 0)->typeId, "40001");
    EXPECT_EQ(at(posted, 1)->typeId, "50001");

    // Mode 1: the returning-player gift, into the caller's array.
    MMArray* mine = MMArray::create();
    UIHelper::dealWithAward(awards, mine, 1);
    // The same pointer is posted, not a copy, so a later change to the array would also be seen by
    // whoever kept the post.
    EXPECT_EQ(posts.lastArray("UIReturnGiftTaken"), mine);
    EXPECT_EQ(mine->count(), 2u);

    // Mode 3: records built, nothing posted.
    MMArray* quiet = MMArray::create();
    UIHelper::dealWithAward(awards, quiet, 3);
    EXPECT_EQ(quiet->count(), 2u);
    // The two posts are those of modes 0 and 1; mode 3 has added none.
    EXPECT_EQ(posts.seen().size(), 2u);

    // An empty list still posts.
    google::protobuf::RepeatedPtrField<Vx::Protocol::Award> none;
    UIHelper::dealWithAward(none, nullptr, 0);
    // A count of 0 proves a new post, as the earlier one under this name held two records.
    EXPECT_EQ(posts.lastArray("UIGetAwardRemind")->count(), 0u);
}

TEST_F(AwardTest, ModeTwoMergesByTemplateButNotUntypedRecords)
{
    Posts posts({"UIGetAwardRemind"});
    // Merging goes by type id. An empty id is no key: otherwise the records of kinds 103 and 107
    // would fall together although they are different things.
    google::protobuf::RepeatedPtrField<Vx::Protocol::Award> awards;
    addAward(awards, 7, 40001, 2);
    addAward(awards, 103, 0, 10);  // no type id
    addAward(awards, 7, 40002, 1);
    addAward(awards, 7, 40001, 3);
    addAward(awards, 107, 0, 1);   // no type id either: a different thing
    addAward(awards, 103, 0, 5);

    MMArray* mine = MMArray::create();
    UIHelper::dealWithAward(awards, mine, 2);
    MMArray* merged = posts.lastArray("UIGetAwardRemind");
    ASSERT_NE(merged, nullptr);
    // The merge builds a second array for the notice. Six records go in and five come out, since
    // the two of 40001 become one with 2 + 3 = 5.
    EXPECT_NE(merged, mine);
    ASSERT_EQ(merged->count(), 5u);
    // Typed records in descending type-id order, summed; untyped ones after them, as they came.
    EXPECT_EQ(at(merged, 0)->typeId, "40002");
    EXPECT_EQ(at(merged, 0)->count, "1");
    EXPECT_EQ(at(merged, 1)->typeId, "40001");
    EXPECT_EQ(at(merged, 1)->count, "5");
    EXPECT_EQ(at(merged, 2)->kind, 103);
    EXPECT_EQ(at(merged, 2)->count, "10");
    EXPECT_EQ(at(merged, 3)->kind, 107);
    EXPECT_EQ(at(merged, 4)->kind, 103);
    // The second record of kind 103 stays separate with its own 5 instead of raising the first one
    // to 15.
    EXPECT_EQ(at(merged, 4)->count, "5");
    // The caller's array keeps every record built.
    EXPECT_EQ(mine->count(), 6u);
}

TEST_F(AwardTest, SessionAwardsReachTheAwardNotice)
{
    Posts posts({"UIGetAwardRemind"});
    google::protobuf::RepeatedPtrField<Vx::Protocol::Award> awards;
    addAward(awards, 7, 40002, 3);
    UIHelper::dealWithAward(awards, nullptr, 0);
    MMArray* posted = posts.lastArray("UIGetAwardRemind");
    ASSERT_NE(posted, nullptr);
    ASSERT_EQ(posted->count(), 1u);
    // The award carries only an id and a count; the name is looked up in the item table while the
    // record is built.
    EXPECT_EQ(at(posted, 0)->name, "金创药");
    EXPECT_EQ(at(posted, 0)->count, "3");
}
