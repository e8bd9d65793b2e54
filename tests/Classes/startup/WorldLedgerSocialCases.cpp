// The social and home cases: the rename (a card, or the ingots the dialog
// asks; a taken name refused by the error reply), mail to any player a
// screen offers "留言" on, follows, the chat, the gift code, hero creation,
// a login on a new day, the end of the guide and the lineup's changes.

#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/guide/GuideBattle.h"
#include "Classes/ui/panel/chat/ChatPanel.h"
#include "LedgerCaseHelpers.h"
#include "WorldLedger.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMFileUtils.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

namespace {

// The rename card, and the ingots a rename without one takes: the dialog
// asks for one or the other (BaseInfoChangeName).
constexpr long long kRenameCard = 40043;
// Charged in the case without a card: the hero starts with 300 ingots and is expected to hold 200
// after.
constexpr long long kRenameIngots = 100;

// The hero's name as the world holds it now, after the command, where c.hero is a separate copy.
std::string heroName(Context& c)
{
    // Takes the first of the world's characters, so it relies on the hero under test being that
    // entry. The name is returned as a copy and can be used after withState() ends.
    return c.world.withState([](standin::WorldState& state) { return state.characters.begin()->second.name; });
}

// The guide's battle as the client reads it for its settlement screen.
bool guideSettlement(P::BattleResult& out)
{
    // Returns false when the file cannot be loaded or the battle cannot be built from it; the
    // FinishUserGuide case turns that into a complaint.
    unsigned long size = 0;
    unsigned char* data = marmot::MMFileUtils::sharedFileUtils()->getFileData("config/guide.json", "rt", &size);
    if (data == nullptr) return false;
    // The length comes from the loader, since the buffer need not end in a zero. The text is
    // copied here, before the buffer is released, and the buffer belongs to the caller, so it must
    // be freed on this path.
    const std::string json(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return GuideBattle::build(json, GameInfo::getInstance()->GuideMode, "guide", 0, out);
}

// The name the client's player model holds.
std::string shownName()
{
    // With no player model the name is empty, which differs from any new name and so ends in a
    // complaint and not in a crash.
    Person* me = PersonManager::shareManager()->getMe();
    return me ? me->name : std::string();
}

// The hero's books with `id` placed at `position` of the lineup (its holder
// to the bench), the lineup's power by the tables.
Books placed(Books books, Context& c, long long id, int position)
{
    // Works on a copy, so that c.hero stays as it was for other readers.
    standin::WorldCharacter hero = c.hero;
    // Position 0 is the bench. With A at 3 and B on the bench, placing B at 3 sends A to 0 and
    // then sets B to 3. The companion being placed is skipped here, so one already at that
    // position stays.
    for (auto& companion : hero.companions)
        if (companion.position == position && companion.id != id) companion.position = 0;
    for (auto& companion : hero.companions)
        if (companion.id == id) companion.position = position;
    // The power is worked out anew from the tables for the changed lineup, and it is the only
    // figure of the books that the change alters.
    books.power = c.world.withState(
        [&](standin::WorldState& state) { return standin::worldBattlePower(state.tables(), hero); });
    return books;
}

// The first companion on the bench who is not the main one, or 0 when there is none. The
// ChangeNpcPosition case calls it twice, for the command line and for the expected books. Both
// calls have to see the hero as he was before the command, or the second would pick someone else.
long long benchCompanion(const standin::WorldCharacter& h)
{
    for (const auto& companion : h.companions)
        if (companion.position == 0 && !companion.isMain) return companion.id;
    return 0;
}

// True only when a reply of that name came and reports success. A reply that is missing and one
// that reports a failure both give false.
template <typename Reply>
bool succeeded(Context& c, const char* name)
{
    Reply reply;
    return c.reply(name, reply) && reply.success();
}

}  // namespace

// Each check gets the books from before the command and returns the books expected after it; what
// the books don't hold, such as a name or the words of a reply, it tests itself and notes in
// c.complaints. Returning b unchanged therefore states that nothing was gained or taken. Cases
// with no function to prepare the hero start from him as he is.
std::vector<LedgerCase> socialCases()
{
    return {
        {"ChangeNameWithACard", "a rename with a rename card: the card, the new name in the world and the client",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, kRenameCard, 1, pushes); },
         [](const standin::WorldCharacter&) { return std::string("ChangeName 云中鹤"); }, nullptr,
         [](const Books& b, Context& c) {
             // The world and the client keep the name separately, so both are asked: the world may
             // have accepted the rename without the client's player model having followed.
             if (heroName(c) != "云中鹤" || shownName() != "云中鹤")
                 c.complaints.push_back("the new name is not the hero's in the world and the client");
             Books e = b;
             // One card is given in the preparation and one is expected to go; the ingots stay as
             // they were, since a card stands in place of them.
             e.add(kRenameCard, -1);
             return e;
         }},
        {"ChangeNameWithIngots", "a rename without a card: the ingots the dialog asks",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 300; },
         [](const standin::WorldCharacter&) { return std::string("ChangeName 云中鹤"); }, nullptr,
         [](const Books& b, Context& c) {
             if (heroName(c) != "云中鹤") c.complaints.push_back("the hero was not renamed");
             Books e = b;
             e.ingots -= kRenameIngots;
             return e;
         }},
        {"ChangeNameTaken", "a rename to a name another player bears: refused by the error reply",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, kRenameCard, 1, pushes); },
         [](const standin::WorldCharacter&) { return std::string("ChangeName 江临风"); }, nullptr,
         [](const Books& b, Context& c) {
             // Both the reply and its text are required, because the player would otherwise be
             // refused without being told why.
             P::GeneralError error;
             if (!c.reply("generalError", error) || error.message().empty())
                 c.complaints.push_back("no error reply with a message for a taken name");
             if (heroName(c) == "江临风") c.complaints.push_back("the hero took another player's name");
             // The card given in the preparation has to be still there, since a refused rename
             // costs nothing.
             return b;
         }},
        {"SendMailToAnArenaPlayer", "a message to an arena player (the arena popup's 留言): received, nothing taken",
         nullptr, [](const standin::WorldCharacter&) { return std::string("SendMail 萧寒江 给萧寒江留言(55级) 你好"); }, nullptr,
         [](const Books& b, Context& c) {
             if (!succeeded<P::SendMail>(c, "SendMail")) c.complaints.push_back("the mail was refused");
             return b;
         }},
        {"SendMailToOneself", "a message to the hero himself: it arrives as a player's message",
         nullptr, [](const standin::WorldCharacter& h) { return "SendMail " + h.name + " 给自己留言 记下"; }, nullptr,
         [](const Books& b, Context& c) {
             // The hero is sender and receiver at once, so the arrival of the mail can be seen on
             // the one client the case has.
             P::MailReceived arrival;
             if (!c.reply("MailReceived", arrival) || arrival.mail().type() != 0)
                 c.complaints.push_back("the mail did not arrive as a player's message (type 0)");
             return b;
         }},
        {"SendMailToNobody", "a message to a name no player bears: refused by the reply",
         nullptr, [](const standin::WorldCharacter&) { return std::string("SendMail 无名氏 留言 你好"); }, nullptr,
         [](const Books& b, Context& c) {
             // Here success is the failure: no player bears the name, so a reply of success would
             // mean the mail was accepted for no one.
             if (succeeded<P::SendMail>(c, "SendMail")) c.complaints.push_back("a mail to nobody succeeded");
             return b;
         }},
        {"AddFriendFromTheArena", "an arena player followed from his popup: nothing taken",
         nullptr, [](const standin::WorldCharacter&) { return std::string("AddFriend 7102"); }, nullptr,
         [](const Books& b, Context& c) {
             // The answer to the command AddFriend comes under another name, AddFriendsToClient.
             if (!succeeded<P::AddFriend>(c, "AddFriendsToClient")) c.complaints.push_back("the follow failed");
             return b;
         }},
        {"DeleteFriend", "a follow ended: nothing taken", nullptr,
         [](const standin::WorldCharacter&) { return std::string("DeleteFriend 7001"); }, nullptr, nothing},
        {"Speak", "a chat line of a hero the chat lets speak: nothing taken",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.level = ChatPanel::kSpeakLevel; },
         [](const standin::WorldCharacter&) { return std::string("Speak 大家好"); }, nullptr,
         [](const Books& b, Context& c) {
             // The line comes back under the same name as the command, and its text is compared to
             // make sure that it is the hero's own line.
             P::Speak line;
             if (!c.reply("Speak", line) || line.content() != "大家好") c.complaints.push_back("the line did not come back");
             return b;
         }},
        {"SpeakBelowTheLevel", "a chat line below the chat's level and VIP: refused by the error reply", nullptr,
         [](const standin::WorldCharacter&) { return std::string("Speak 大家好"); }, nullptr,
         [](const Books& b, Context& c) {
             // A Speak reply would mean that the line was let through, so it must be absent.
             P::Speak line;
             if (c.reply("Speak", line)) c.complaints.push_back("the world let the hero speak");
             return b;
         }},
        {"UseActivationCode", "the gift code: the awards its popup shows are held",
         nullptr, [](const standin::WorldCharacter&) { return std::string("UseActivationCode WELCOME"); }, nullptr,
         [](const Books& b, Context& c) {
             // The gift code's popup shows the reply's awards.
             P::UseActivationCode reply;
             // An empty list is a complaint of its own: with no awards the expected books would
             // equal the old ones, and a code that gives nothing would pass.
             if (!c.reply("UseActivationCode", reply) || reply.awardlist_size() == 0)
                 c.complaints.push_back("the gift code's reply lists no award");
             // The expected gain is read from the reply itself, so the case holds the books to
             // what the popup shows and not to a fixed list of awards.
             return gained(b, awardsOf(reply.awardlist()));
         }},
        {"UseActivationCodeTwice", "the gift code a second time: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.usedGiftCode = true; },
         [](const standin::WorldCharacter&) { return std::string("UseActivationCode WELCOME"); }, nullptr, nothing},
        {"CreateCharacterWithAHero", "a second hero of an account: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("CreateCharacter 萧寒江 10901"); }, nullptr,
         [](const Books& b, Context& c) {
             // An answer is required, and it must carry an error; silence counts as a complaint
             // too.
             P::CreateCharacterResult result;
             if (!c.reply("CreateCharacterResult", result) || !result.has_error())
                 c.complaints.push_back("the second hero was not refused");
             return b;
         }},
        {"PlatformLoginNextDay", "a login on a new day of the world's clock: a login day counted, nothing taken",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             // Sets the clock to the present time before the day is reckoned from it, so that the
             // day below and the advance start from the same moment.
             state.clock.set(state.now());
             // Whole days since the start of the clock's count. It must be worked out before the
             // advance: if today is day D, the hero is marked with D while the clock then stands
             // in D + 1.
             h.day = state.now() / 86400;
             h.loginDays = 1;
             state.clock.advance(86400);
         },
         [](const standin::WorldCharacter&) { return std::string("PlatformLogin"); }, nullptr,
         [](const Books& b, Context& c) {
             // Counted once: when the day turned (the hero was connected), not
             // again at the login.
             const int days = c.world.withState([](standin::WorldState& state) { return state.characters.begin()->second.loginDays; });
             // The hero starts with 1 login day, so 2 means counted once. A total of 3 is told as
             // counted 2 times, and 1 as 0 times.
             if (days != 2) c.complaints.push_back("the new day's login was counted " + std::to_string(days - 1) + " times");
             return b;
         },
         1, nullptr, true},
        {"TakeNewcomerAwardOfTomorrow", "a new hero's second login day's award on his first day: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeNewcomerAward 2"); }, nullptr, nothing},
        {"FinishUserGuide",
         "the end of the guide: the hero holds what the guide's sandbox on the client showed him (its companion "
         "evolved, with the magic item its kind is born with, its pills, merit and believers; the god stamina "
         "its tasks spent is not taken by a report that holds no press; what its temple tasks showed as won); the guide's battle settled on nothing "
         "the world does not give",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.guideStep = 0; },
         [](const standin::WorldCharacter&) { return std::string("FinishUserGuide 11"); }, nullptr,
         [](const Books& b, Context& c) {
             // What the sandbox showed (below), held; the companion by the
             // tables: 小狐仙's kind after its change of body, and the magic
             // item that kind is born with.
             Books e = b;
             // The report raises the pills to at least ten and does not add ten: a hero with 4
             // ends with 10, one with 12 keeps 12. The count is tested first because at() throws
             // for an item the bag lacks. Merit and believers follow the same rule. The three
             // figures match those set on the client at the end of this case and have to change
             // with them.
             e.bag[40019] = std::max<long long>(b.bag.count(40019) ? b.bag.at(40019) : 0, 10);
             e.merit = std::max<long long>(b.merit, 5000);
             e.believers = std::max<long long>(b.believers, 1800);
             // What its temple tasks showed as won: 天蚕衣, 布衣 and 玄武盾.
             for (long long award : {30011, 30012, 20006}) e.owned[award] += 1;
             c.world.withState([&e](standin::WorldState& state) {
                 // Follows the tables from companion 11800 to the kind it evolves into. If either
                 // row is missing, neither a companion nor a magic item is added to the expected
                 // books.
                 const standin::WorldTemplate* raised = state.tables().companion(11800);
                 const standin::WorldTemplate* kind = raised ? state.tables().companion(raised->evolveTarget) : nullptr;
                 if (kind == nullptr) return;
                 e.owned[kind->id] += 1;
                 // An innate magic of 0 means that the kind is born with none.
                 if (kind->innateMagic != 0) e.owned[kind->innateMagic] += 1;
             });
             P::FinishGuide done;
             if (!c.reply("DataFinishGuide", done)) c.complaints.push_back("the end of the guide was not answered");
             // The guide's battle is the client's own: the world gives
             // nothing for it, and its settlement shows nothing given.
             P::BattleResult settled;
             // An unreadable battle and one that shows a gain get separate complaints. The gain
             // matters because the client would show silver or experience on its settlement screen
             // that the books do not hold.
             if (!guideSettlement(settled)) {
                 c.complaints.push_back("the guide's battle cannot be read");
             } else if (settled.award().coin() != 0 || settled.award().cexp() != 0) {
                 c.complaints.push_back("the guide's battle settles on silver " +
                                        std::to_string(settled.award().coin()) + " and experience " +
                                        std::to_string(settled.award().cexp()) + ", which the world does not give");
             }
             // The god stamina stays as it was in b, though the client's own figure is lowered
             // below, so the case also checks that the world does not take over that loss.
             return e;
         },
         1,
         [] {
             // What the guide's local answers leave on the client: its step's
             // pills and merit, and two evolution levels paid from them; the
             // believers of its temple tasks and the god stamina they spent.
             Person* me = PersonManager::shareManager()->getMe();
             if (me == nullptr) return;
             // The pills are changed only if the client already holds an entry for them; none is
             // made here. The model keeps its numbers as text, hence the strings.
             if (sClient::Item* pills = me->getItemByType("40019")) pills->count = "10";
             me->merit = "5000";
             me->believerNumber = "1800";
             // Takes off the 4 that the temple tasks spent and stops at zero: "10" becomes "6",
             // and "3" becomes "0" and not "-1".
             me->godStamina = std::to_string(std::max(0, std::atoi(me->godStamina.c_str()) - 4));
             marmot::MMArray* list = me->getNpcList();
             // Raises the first companion that is not the main one and then stops, so just one is
             // evolved, as the expected books have it. A missing list is passed over.
             for (unsigned int i = 0; list && i < list->count(); ++i) {
                 auto* npc = static_cast<NPC*>(list->objectAtIndex(i));
                 if (npc->ismain) continue;
                 npc->evolvelevel = "2";
                 break;
             }
         }},
        {"ChangeNpcPosition", "a bench companion put into the lineup: the lineup's power by the tables", nullptr,
         [](const standin::WorldCharacter& h) { return "ChangeNpcPosition " + std::to_string(benchCompanion(h)) + " 3"; },
         nullptr, [](const Books& b, Context& c) { return placed(b, c, benchCompanion(c.hero), 3); }},
        {"RearrangeNpc", "the lineup's order changed: the same members, the same power", nullptr,
         [](const standin::WorldCharacter& h) {
             // Names the members from position 3 down to 1, so a lineup of A, B, C is sent as C,
             // B, A. An empty position adds nothing to the line. The members stay the same, so the
             // books are expected to stay the same, their power included.
             std::string line = "RearrangeNpc";
             for (int position = 3; position >= 1; --position)
                 for (const auto& companion : h.companions)
                     if (companion.position == position) line += " " + std::to_string(companion.id);
             return line;
         },
         nullptr, nothing},
    };
}

}  // namespace ledger
