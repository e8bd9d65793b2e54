// The temple controller's own replies: the ghost state rebuilt from
// "GhostStatus", the ghost sending result, the kick record, the tower notice
// and the believer ranking award.

#include "CharacterControllerHarness.h"

#include "Classes/main/controller/TempleController.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/KickGhosts.h"
#include "Classes/main/object/TempleGhostInMy.h"
#include "Classes/main/object/TempleGoastResult.h"
#include "marmot/cocoa/MMArray.h"

using charactertest::ControllerTest;

namespace {

namespace P = Vx::Protocol;

// Keeps the record "uiKickGhost" carried.
class KickRecorder : public marmot::MMObject {
public:
    // Reached through the "uiKickGhost" notification. The dynamic_cast turns a null or foreign
    // object into a null record, and a record without a ghost is caught as well; both leave "?" in
    // seen, so the comparison in the test fails cleanly rather than reading through a null
    // pointer.
    void on(marmot::MMObject* object)
    {
        auto* record = dynamic_cast<KickGhosts*>(object);
        seen = record && record->ghost
                   ? record->ghost->senderId + ":" + record->ghost->senderName + ":" + record->merit + ":" +
                         record->believer
                   : "?";
    }
    // Filled during delivery and read afterwards, so the recorder must outlive the deliver call
    // and be released only once this has been compared.
    std::string seen;
};

class TempleReplies : public ControllerTest {
protected:
    // The names given to ControllerTest are the notifications that the tests look for in h.events.
    // The retain is matched by the release in the destructor and keeps the controller for the
    // whole test.
    TempleReplies()
        : ControllerTest({"uiUpdataTemple", "uiShowTempleResult", "uiUpdataXintu", "UILevelUpTower",
                          "UIGetAwardRemind"})
    {
        temple = TempleController::create();
        temple->retain();
    }
    // Unsubscribing comes before the release so that no reply is still routed to a controller that
    // may be gone. The shared manager is then destroyed, because friends and results left in it
    // would reach the next test.
    ~TempleReplies() override
    {
        temple->unsubscribeAll();
        temple->release();
        TempleManager::destroyForTests();
    }
    // The group is a plain int cast to the enum, which lets each test name the wire number it
    // wants mapped. Level and rank are fixed because no test here looks at them.
    static P::Others other(int64_t id, const std::string& name, int group)
    {
        P::Others summary;
        summary.set_id(id);
        summary.set_name(name);
        summary.set_level(12);
        summary.set_rank(3);
        summary.set_friendtype(P::FriendGroup(group));
        return summary;
    }
    // Takes the repeated field itself, so the same helper fills the sent list and the return list
    // of a GhostStatus and the list of a SendGhostResult.
    static void sent(google::protobuf::RepeatedPtrField<P::MySentGhost>* list, int64_t target, bool success)
    {
        P::MySentGhost* ghost = list->Add();
        ghost->set_targetid(target);
        ghost->set_success(success);
        ghost->set_finished(true);
    }
    // Keeps the order of arrival, so comparing with a vector checks the sequence and the absence
    // of extra notifications, not just that a name occurred.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& event : h.events) out.push_back(event.name);
        return out;
    }
    TempleManager* store() { return TempleManager::shareManager(); }
    TempleController* temple = nullptr;
};

// One status carries all four lists at once. The checks then follow each list into the manager,
// and a second, empty status shows that every one of them is replaced even when the wire has
// nothing for it.
TEST_F(TempleReplies, GhostStatusRebuildsTheWholeGhostState)
{
    // Left over from an earlier status: replaced, not added to.
    auto* old = new FriendArena();
    old->m_id = "1";
    store()->addFriends(old);
    old->release();

    P::GhostStatus status;
    *status.add_friendlist() = other(9000000000001LL, "甲", 3);
    *status.add_friendlist() = other(22, "乙", 1);
    // Friend 22 is listed with success false and is still expected to end up a believer, while the
    // unlisted 9000000000001 is not. Being in the sent list is what marks a friend, not the
    // outcome.
    sent(status.mutable_sentghostlist(), 22, false);
    for (int i = 0; i < 3; ++i) {
        P::GhostInMyTemple* ghost = status.add_ghostlistinmytemple();
        ghost->set_senderid(700 + i);
        ghost->set_sendername("鬼" + std::to_string(i));
    }
    // Three returns and one escape make three results: 404 is dropped, success gives type 1,
    // failure type 0, and the escaped ghost follows them as type 2.
    sent(status.mutable_returnlist(), 9000000000001LL, true);
    sent(status.mutable_returnlist(), 22, false);
    sent(status.mutable_returnlist(), 404, true);  // no such believer: dropped
    P::GhostInMyTemple* escaped = status.add_escapedghostlist();
    escaped->set_senderid(800);
    escaped->set_sendername("丁");
    deliver("GhostStatus", status);

    // Two, not three: the friend with id "1" added above must be gone.
    ASSERT_EQ(store()->getXintuList()->count(), 2u);
    FriendArena* first = store()->getFriendByOnlyID("9000000000001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->friendType, 1);  // group 3
    EXPECT_FALSE(first->isBeliever);
    // Group 1 becomes type 2, just as group 3 became type 1, so the stored type is a mapping and
    // not the wire number.
    EXPECT_EQ(store()->getFriendByOnlyID("22")->friendType, 2);
    EXPECT_TRUE(store()->getFriendByOnlyID("22")->isBeliever);
    EXPECT_EQ(store()->m_nGoastCount, 3);
    ASSERT_EQ(store()->getCatchableGoasts()->count(), 3u);
    auto* last = static_cast<TempleGhostInMy*>(store()->getCatchableGoasts()->objectAtIndex(2));
    EXPECT_EQ(last->senderId, "702");
    EXPECT_EQ(last->senderName, "鬼2");
    ASSERT_EQ(store()->getGoastResult()->count(), 3u);
    // The cast is unchecked; the count asserted just before is what keeps indexes 0 to 2 within
    // the array.
    auto result = [&](unsigned i) { return static_cast<TempleGoastResult*>(store()->getGoastResult()->objectAtIndex(i)); };
    EXPECT_EQ(result(0)->resultType, 1);
    EXPECT_EQ(result(0)->targetName, "甲");
    EXPECT_EQ(result(1)->resultType, 0);
    EXPECT_EQ(result(2)->resultType, 2);
    EXPECT_EQ(result(2)->senderName, "丁");
    EXPECT_EQ(store()->getXintuCount(), 300);
    EXPECT_EQ(names(), (std::vector<std::string>{"uiUpdataTemple", "uiShowTempleResult"}));

    // An empty status empties everything and still tells the screen.
    h.events.clear();
    deliver("GhostStatus", P::GhostStatus());
    EXPECT_EQ(store()->getXintuList()->count(), 0u);
    EXPECT_EQ(store()->m_nGoastCount, 0);
    EXPECT_EQ(store()->getCatchableGoasts()->count(), 0u);
    EXPECT_EQ(store()->getGoastResult()->count(), 0u);
    EXPECT_EQ(names(), (std::vector<std::string>{"uiUpdataTemple", "uiShowTempleResult"}));
}

// Errors 1 and 2 each raise their own box, the unlisted 7 stays silent, and only a missing or zero
// error marks the believer, posts the notification and shows the toast.
TEST_F(TempleReplies, SendGhostResultByErrorCode)
{
    P::GhostStatus status;
    *status.add_friendlist() = other(22, "乙", 0);
    deliver("GhostStatus", status);

    struct Case {
        int error;  // -1: the field is left out
        bool marked;
        const char* box;
        bool posted;
    } cases[] = {{1, false, "OponentHarassTEnough", false},
                 {2, false, "MutalTempleLeDiM", false},
                 {7, false, nullptr, false},
                 {-1, true, nullptr, true},
                 {0, true, nullptr, true}};
    for (const Case& c : cases) {
        // Friend 22 is looked up again after this call in each case, so the friend list must
        // survive it; the single GhostStatus above serves all five rounds.
        store()->removeData();
        clearScreen();
        h.events.clear();
        P::SendGhostResult reply;
        if (c.error >= 0 && P::SendGhostResultError_IsValid(c.error)) reply.set_error(P::SendGhostResultError(c.error));
        sent(reply.mutable_list(), 22, true);
        // For code 7 the bytes 08 07 are put in front: 08 is field 1 as a varint (1 << 3 | 0) and
        // 07 the value. One byte is enough only for codes up to 127.
        std::string body = reply.SerializePartialAsString();
        // A code the schema lacks goes on the wire as it stands.
        if (c.error >= 0 && !P::SendGhostResultError_IsValid(c.error)) body = std::string{'\x08', char(c.error)} + body;
        deliverBytes("SendGhostResult", body);
        EXPECT_EQ(store()->getFriendByOnlyID("22")->isBeliever, c.marked) << c.error;
        // The emptiness test must come first, since back() on an empty list is undefined and the
        // three refused cases may post nothing.
        EXPECT_EQ(!h.events.empty() && h.events.back().name == "uiUpdataXintu", c.posted) << c.error;
        if (c.box != nullptr) {
            EXPECT_TRUE(h.hasBox(word(c.box))) << c.error;
        } else {
            EXPECT_EQ(h.boxCount(), 0u) << c.error;
        }
        if (c.posted) {
            EXPECT_EQ(h.toast(), word("NaughtyGhostHarass"));
        }
    }
}

TEST_F(TempleReplies, KickTowerAndRankAward)
{
    auto* kicks = new KickRecorder();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        kicks, callfuncO_selector(KickRecorder::on), "uiKickGhost", nullptr);
    P::KickGhost kick;
    kick.mutable_ghost()->set_senderid(9000000000007LL);
    kick.mutable_ghost()->set_sendername("丙");
    kick.set_merit(120);
    kick.set_believer(5);
    deliver("KickGhost", kick);
    // The recorder is taken off the centre before its last reference goes, so no registration is
    // left pointing at a deleted object.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(kicks);
    EXPECT_EQ(kicks->seen, "9000000000007:丙:120:5");
    kicks->release();

    deliver("LevelUpTower");
    EXPECT_EQ(h.events.back().name, "UILevelUpTower");

    h.events.clear();
    // The refusal carries an award all the same, which shows that the success flag, and not the
    // presence of awards, decides whether the reminder is posted.
    P::TakeBelieverRankAward refused;
    refused.set_success(false);
    P::Award* award = refused.add_award();
    award->set_entitytype(P::EntityType(7));
    award->mutable_shadowentity()->set_typeid_(40001);
    award->mutable_shadowentity()->set_count(2);
    deliver("DataTakeBelieverRankAward", refused);
    EXPECT_TRUE(h.events.empty());
    EXPECT_EQ(h.toast(), "领取失败");

    // A copy with only the flag changed, so any difference in behaviour comes from success alone.
    P::TakeBelieverRankAward taken = refused;
    taken.set_success(true);
    deliver("DataTakeBelieverRankAward", taken);
    ASSERT_FALSE(h.events.empty());
    EXPECT_EQ(h.events.back().name, "UIGetAwardRemind");
}

}  // namespace
