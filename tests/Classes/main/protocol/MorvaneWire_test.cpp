// Wire behaviour of the generated messages: the byte strings the server sends,
// packed and unpacked lists, enum values outside their enum, bodies cut short
// or lacking required fields, and what today's runtime does with fields it
// does not know.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "WireBytes.h"

namespace P = Vx::Protocol;
using wiretest::bytes;
using wiretest::hex;
using wiretest::written;

namespace {

// Yes and No state the answer a case expects from IsInitialized() after the parse, that is,
// whether the required fields have arrived at each level. Any leaves the answer unchecked.
enum class Init { Yes, No, Any };

// One table entry. Wrapping the work in a std::function<void()> hides the message type, so cases
// for GeneralError, Login and the rest fit in one vector. `what` is the label shown when a check
// inside run() fails.
struct WireCase {
    std::string what;
    std::function<void()> run;
};

// Parses `in` the way handlers do (the partial form: what arrived stays),
// checks the stated values, then writes the message again and compares with
// `out` (the input itself unless given).
template <class M>
WireCase wire(const char* what, const char* in, Init init, std::function<void(const M&)> check,
              const char* out = nullptr)
{
    // The texts are copied into strings because the closure runs long after wire() has returned;
    // it then depends on no pointer handed in by the caller.
    std::string inHex = in;
    // Leaving `out` off claims that the input is already in the form the writer produces: known
    // fields in ascending number order, one tag per list element, bools as 00 or 01, unknown
    // fields last. A case that breaks one of these must state its output.
    std::string outHex = out ? out : in;
    // Captures by value, `check` included. Building the case parses nothing; the message is
    // created afresh at each run(), so cases share no state and may stand in any order.
    return {what, [=]() {
                const std::string body = bytes(inHex.c_str());
                M m;
                // The partial parse returns true even when required fields are missing, so
                // Init::No cases get past this line. It returns false for malformed or cut bytes,
                // so such bodies cannot go in this table. A failed ASSERT leaves this lambda
                // alone, and the cases after it still run.
                ASSERT_TRUE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
                if (init != Init::Any) {
                    EXPECT_EQ(m.IsInitialized(), init == Init::Yes);
                }
                check(m);
                // The comparison is made on hex text, so a failure shows readable bytes. The
                // expected text goes through bytes() and hex() as well, which gives both sides the
                // same layout however the literal was split or spaced.
                EXPECT_EQ(written(m), hex(bytes(outHex.c_str())));
            }};
}

// Builds the table of cases, grouped by feature. In the byte strings a tag is (field number << 3)
// | wire type, with wire type 0 for a varint, 1 for eight fixed bytes and 2 for length-prefixed
// data. So 08 is field 1 as a varint and 12 is field 2 with a length. To add a case, append it to
// its group; none relies on its position.
std::vector<WireCase> statedByteStrings()
{
    std::vector<WireCase> c;
    // Session control.
    c.push_back(wire<P::GeneralError>("error and message", "08 0B 12 03 61 62 63", Init::Yes, [](const P::GeneralError& m) {
        // 08 0B is field 1 with the varint 11; 12 03 61 62 63 is field 2, three bytes long, "abc".
        EXPECT_TRUE(m.has_error());
        EXPECT_EQ(m.error(), 11);
        EXPECT_EQ(m.message(), "abc");
    }));
    // The error is required and the message does not stand in for it, so the body reads well but
    // the message is not initialized.
    c.push_back(wire<P::GeneralError>("message alone", "12 03 61 62 63", Init::No, [](const P::GeneralError& m) {
        EXPECT_FALSE(m.has_error());
        EXPECT_EQ(m.message(), "abc");
    }));
    // 2 is no ProtoError: the field stays unset; the runtime keeps the value
    // as an unknown field and writes it back after the known ones.
    c.push_back(wire<P::GeneralError>("error outside ProtoError", "08 02 12 03 61 62 63", Init::No,
                                      [](const P::GeneralError& m) {
                                          EXPECT_FALSE(m.has_error());
                                          EXPECT_EQ(m.error(), 0);
                                          EXPECT_EQ(m.message(), "abc");
                                      },
                                      "12 03 61 62 63 08 02"));
    c.push_back(wire<P::KickedOff>("kicked off", "0A 03 61 62 63", Init::Yes,
                                   [](const P::KickedOff& m) { EXPECT_EQ(m.message(), "abc"); }));
    // An empty body is a valid parse for any message. What fails is the initialization check, and
    // the getter of the missing string gives "", so has_message() is needed to tell a missing text
    // from an empty one.
    c.push_back(wire<P::KickedOff>("kicked off, empty", "", Init::No, [](const P::KickedOff& m) {
        EXPECT_FALSE(m.has_message());
        EXPECT_EQ(m.message(), "");
    }));
    c.push_back(wire<P::VersionTooLow>("version too low", "0A 03 61 62 63", Init::Yes,
                                       [](const P::VersionTooLow& m) { EXPECT_EQ(m.message(), "abc"); }));
    c.push_back(wire<P::SystemMessage>("system message", "0A 03 61 62 63", Init::Yes,
                                       [](const P::SystemMessage& m) { EXPECT_EQ(m.message(), "abc"); }));
    c.push_back(wire<P::AnotherOnline>("placeholder true", "08 01", Init::Yes,
                                       [](const P::AnotherOnline& m) { EXPECT_TRUE(m.placeholder()); }));
    // The stored bool keeps no trace of the 5 that arrived, so it is written as 01 and the output
    // differs from the input.
    c.push_back(wire<P::AnotherOnline>("placeholder 5 reads true", "08 05", Init::Yes,
                                       [](const P::AnotherOnline& m) { EXPECT_TRUE(m.placeholder()); }, "08 01"));
    // An unset enum reads as the default of its enum, which need not be 0; here it is 1. Code that
    // looks at type() without has_type() would take a missing type for a real one.
    c.push_back(wire<P::Alert>("alert empty", "", Init::No, [](const P::Alert& m) {
        EXPECT_FALSE(m.has_type());
        EXPECT_EQ(m.type(), 1);
    }));
    // With no required fields, zero bytes make a complete message.
    c.push_back(wire<P::HeartBeat>("heartbeat empty", "", Init::Yes, [](const P::HeartBeat&) {}));
    // The runtime keeps a skipped field and writes it back.
    c.push_back(wire<P::HeartBeat>("heartbeat skips a field", "08 01", Init::Yes, [](const P::HeartBeat&) {}));
    c.push_back(wire<P::ExecutionError>("execution error skips a field", "08 01", Init::Yes, [](const P::ExecutionError&) {}));

    // Login and hero creation.
    c.push_back(wire<P::Login>("login with only error 1", "18 01", Init::No, [](const P::Login& m) {
        // 18 is field 3 as a varint. The error alone does not complete the message: the createtime
        // case below has field 1 and no error, and is initialized.
        EXPECT_TRUE(m.has_error());
        EXPECT_EQ(m.error(), P::LOGIN_ERROR_WRONG_PASSWORD);
        EXPECT_FALSE(m.has_label());
        // The character never arrived, yet its getter may be called: it returns the default
        // instance, whose id is 0.
        EXPECT_EQ(m.character().id(), 0);
    }));
    // 18 07 moves behind the message text in the output because a refused enum value is stored
    // with the unknown fields, and these follow the known ones. The refusal does not stop the
    // parse: 2A 01 78, field 5 with "x", is still read.
    c.push_back(wire<P::Login>("login error 7 is dropped, the rest read", "18 07 2A 01 78", Init::No,
                               [](const P::Login& m) {
                                   EXPECT_FALSE(m.has_error());
                                   EXPECT_EQ(m.errormessage(), "x");
                               },
                               "2A 01 78 18 07"));
    // 38 is field 7. The six varint bytes carry seven bits each, lowest group first: 123 + (48 <<
    // 7) + (94 << 14) + (119 << 21) + (83 << 28) + (43 << 35) = 1500000000123. That is beyond 32
    // bits, so the value must stay in a 64-bit type until it has been divided by 1000.
    c.push_back(wire<P::Login>("login createtime", "08 00 38 FB B0 DE F7 D3 2B", Init::Yes, [](const P::Login& m) {
        EXPECT_EQ(m.createtime(), 1500000000123LL);
        EXPECT_EQ(m.createtime() / 1000, 1500000000LL);
    }));
    // The tag A8 06 decodes to 0x28 + (6 << 7) = 808 = 101 << 3, so the error is field 101. It is
    // enough on its own: a failed creation carries no allinfo.
    c.push_back(wire<P::CreateCharacterResult>("create error 2", "A8 06 02", Init::Yes,
                                               [](const P::CreateCharacterResult& m) {
                                                   EXPECT_EQ(m.error(), P::CREATE_ACCOUNT_ERROR_NAME_HAS_SPECIAL_CHARACTER);
                                                   EXPECT_FALSE(m.has_allinfo());
                                               }));
    // Reading accepts fields in whatever order they come, but writing goes by field number, so
    // field 1 (0A, two bytes, exp = 5) moves ahead of field 101.
    c.push_back(wire<P::CreateCharacterResult>("create, error before allinfo", "A8 06 02 0A 02 48 05", Init::Yes,
                                               [](const P::CreateCharacterResult& m) {
                                                   EXPECT_EQ(m.error(), 2);
                                                   EXPECT_EQ(m.allinfo().exp(), 5);
                                               },
                                               "0A 02 48 05 A8 06 02"));

    // Character state.
    c.push_back(wire<P::CharacterInfo>("packed level awards", "B2 01 03 01 00 01", Init::No,
                                       [](const P::CharacterInfo& m) {
                                           // B2 01 is field 22 with a length, followed by a run of
                                           // three one-byte bools. The field is written unpacked,
                                           // so each element gets its own B0 01, field 22 as a
                                           // varint. The size is asserted first because reading an
                                           // index past the end is not allowed.
                                           ASSERT_EQ(m.levelawardretrieved_size(), 3);
                                           EXPECT_TRUE(m.levelawardretrieved(0));
                                           EXPECT_FALSE(m.levelawardretrieved(1));
                                           EXPECT_TRUE(m.levelawardretrieved(2));
                                       },
                                       "B0 01 01 B0 01 00 B0 01 01"));
    // The order of arrival gives false, then the run true true, then false. A packed run neither
    // replaces earlier elements nor closes the list to later ones.
    c.push_back(wire<P::CharacterInfo>("packed and single elements append in order", "B0 01 00 B2 01 02 01 01 B0 01 00",
                                       Init::No,
                                       [](const P::CharacterInfo& m) {
                                           ASSERT_EQ(m.levelawardretrieved_size(), 4);
                                           EXPECT_FALSE(m.levelawardretrieved(0));
                                           EXPECT_TRUE(m.levelawardretrieved(1));
                                           EXPECT_TRUE(m.levelawardretrieved(2));
                                           EXPECT_FALSE(m.levelawardretrieved(3));
                                       },
                                       "B0 01 00 B0 01 01 B0 01 01 B0 01 00"));
    // F2 03 is field 62 and 8A 05 is field 81, both as packed runs. On output they become F0 03
    // and 88 05, the same numbers with wire type 0.
    c.push_back(wire<P::CharacterInfo>("packed feature flags", "F2 03 02 01 00 8A 05 01 01", Init::No,
                                       [](const P::CharacterInfo& m) {
                                           ASSERT_EQ(m.activityopening_size(), 2);
                                           EXPECT_TRUE(m.activityopening(0));
                                           EXPECT_FALSE(m.activityopening(1));
                                           ASSERT_EQ(m.maincharacterskillenabled_size(), 1);
                                       },
                                       "F0 03 01 F0 03 00 88 05 01"));
    // B0 09 is 1200 = 150 << 3 and D0 07 is 976 = 122 << 3. The lower number is written first, so
    // the two fields change places.
    c.push_back(wire<P::CharacterInfo>("two-byte tags of fields 150 and 122", "B0 09 05 D0 07 01", Init::No,
                                       [](const P::CharacterInfo& m) {
                                           EXPECT_EQ(m.todaypettytopuptimes(), 5);
                                           EXPECT_EQ(m.hasunopitionstatus(), 1);
                                       },
                                       "D0 07 01 B0 09 05"));
    // A negative integer is written as its 64-bit two's complement. At seven bits a byte that
    // takes nine bytes for 63 bits and a tenth, 01, for the sign bit.
    c.push_back(wire<P::CharacterInfo>("id -1 takes ten bytes", "08 FF FF FF FF FF FF FF FF FF 01", Init::No,
                                       [](const P::CharacterInfo& m) { EXPECT_EQ(m.id(), -1); }));
    // A0 05 and A8 05 are fields 84 and 85. Both arrive as 0 and still count as set, because a
    // required field must be present, not non-zero. The routine status is absent, and this does
    // not hurt initialization, as its own required flags matter only once it is there.
    c.push_back(wire<P::CharacterInfo>("required three set", "08 01 A0 05 00 A8 05 00", Init::Yes,
                                       [](const P::CharacterInfo& m) {
                                           EXPECT_TRUE(m.has_horseinterferecount());
                                           EXPECT_TRUE(m.has_horsegeniusinterferecount());
                                           EXPECT_FALSE(m.routineactivitystatus().peachdoubled());
                                           EXPECT_FALSE(m.routineactivitystatus().has_peachdoubled());
                                       }));
    // 92 05 04 is field 82 with four bytes inside: flag 1 true, flag 2 false, and no flag 3. The
    // outer fields are the complete set of the case above, so the No comes from the incomplete
    // sub-message.
    c.push_back(wire<P::CharacterInfo>("routine status lacking robberytripled", "08 01 92 05 04 08 01 10 00 A0 05 00 A8 05 00",
                                       Init::No, [](const P::CharacterInfo& m) {
                                           EXPECT_TRUE(m.routineactivitystatus().peachdoubled());
                                           EXPECT_FALSE(m.routineactivitystatus().has_robberytripled());
                                       }));

    // All-state lists and top-up notices.
    c.push_back(wire<P::UpdateBattlePower>("battle power", "08 87 AD 4B", Init::Yes,
                                           [](const P::UpdateBattlePower& m) { EXPECT_EQ(m.battlepower(), 1234567); }));
    // Battle power is required, so an empty body parses but leaves the message incomplete.
    c.push_back(wire<P::UpdateBattlePower>("battle power empty", "", Init::No, [](const P::UpdateBattlePower&) {}));
    c.push_back(wire<P::AllInfo>("all info empty", "", Init::Yes, [](const P::AllInfo& m) {
        // List sizes cannot be negative, so a sum of 0 shows that each of the eight lists is
        // empty.
        EXPECT_EQ(m.npclist_size() + m.magiclist_size() + m.equiplist_size() + m.itemlist_size() + m.spiritlist_size() +
                      m.horselist_size() + m.magicfraglist_size() + m.booklist_size(),
                  0);
        EXPECT_EQ(m.exp(), 0);
    }));
    c.push_back(wire<P::TeamInfo>("team info empty", "", Init::No, [](const P::TeamInfo&) {}));
    // The first element has 0x0D = 13 bytes; the second has 0x0B = 11, the same fields without the
    // leading 08 01. One incomplete element makes the whole list message uninitialized, while both
    // elements stay readable.
    c.push_back(wire<P::AllEquip>("second equipment lacks id",
                                  "0A 0D 08 01 10 02 18 03 30 04 40 05 B0 01 01 0A 0B 10 02 18 03 30 04 40 05 B0 01 01",
                                  Init::No, [](const P::AllEquip& m) {
                                      ASSERT_EQ(m.equiplist_size(), 2);
                                      EXPECT_TRUE(m.equiplist(0).IsInitialized());
                                      EXPECT_FALSE(m.equiplist(1).has_id());
                                      EXPECT_EQ(m.equiplist(1).level(), 4);
                                  }));
    // On the wire the ids come as 7, 9, 8, 10, alternating between field 1 and field 3. Each list
    // keeps the order of its own elements, but the interleaving is lost: the output has 7, 8 and
    // then 9, 10.
    c.push_back(wire<P::AllInfo>("interleaved lists keep their own order", "0A 02 08 07 1A 02 08 09 0A 02 08 08 1A 02 08 0A",
                                 Init::No,
                                 [](const P::AllInfo& m) {
                                     ASSERT_EQ(m.npclist_size(), 2);
                                     EXPECT_EQ(m.npclist(0).id(), 7);
                                     EXPECT_EQ(m.npclist(1).id(), 8);
                                     ASSERT_EQ(m.equiplist_size(), 2);
                                     EXPECT_EQ(m.equiplist(0).id(), 9);
                                     EXPECT_EQ(m.equiplist(1).id(), 10);
                                 },
                                 "0A 02 08 07 0A 02 08 08 1A 02 08 09 1A 02 08 0A"));
    // A zero length still adds an element, with its fields unset. The tags 0A to 42 are fields 1
    // to 8, one for each list, so a list bound to the wrong number would show in the sizes; 48 and
    // 50 are fields 9 and 10.
    c.push_back(wire<P::AllInfo>("one element in each list, then the two numbers",
                                 "0A 00 12 00 1A 00 22 00 2A 00 32 00 3A 00 42 00 48 01 50 02", Init::No,
                                 [](const P::AllInfo& m) {
                                     EXPECT_EQ(m.npclist_size(), 1);
                                     EXPECT_EQ(m.magiclist_size(), 1);
                                     EXPECT_EQ(m.equiplist_size(), 1);
                                     EXPECT_EQ(m.itemlist_size(), 1);
                                     EXPECT_EQ(m.spiritlist_size(), 1);
                                     EXPECT_EQ(m.horselist_size(), 1);
                                     EXPECT_EQ(m.magicfraglist_size(), 1);
                                     EXPECT_EQ(m.booklist_size(), 1);
                                     EXPECT_EQ(m.exp(), 1);
                                     EXPECT_EQ(m.nextlevelexp(), 2);
                                 }));
    // C8 01 is 72 + (1 << 7) = 200. All three numbers are required, as the case with the dollar
    // alone shows further down.
    c.push_back(wire<P::TopUp>("top-up complete", "08 64 10 C8 01 18 03", Init::Yes, [](const P::TopUp& m) {
        EXPECT_EQ(m.dollar(), 100);
        EXPECT_EQ(m.newdollar(), 200);
        EXPECT_EQ(m.newvip(), 3);
    }));
    // 10 00 sends the second flag as false. Leaving it out would read the same through the getter
    // but would make the message incomplete, as the case lacking one flag shows.
    c.push_back(wire<P::RoutineActivityStatus>("routine status complete", "08 01 10 00 18 01", Init::Yes,
                                               [](const P::RoutineActivityStatus& m) { EXPECT_TRUE(m.robberytripled()); }));
    c.push_back(wire<P::GetDailyTopUpAward>("one award", "0A 06 80 02 05 D0 02 00", Init::No,
                                            [](const P::GetDailyTopUpAward& m) {
                                                // Inside the six-byte element, 80 02 05 is field 32
                                                // with 5 and D0 02 00 is field 42 with 0. So
                                                // satisfied was sent as false, which has_satisfied()
                                                // reports as set, while preview did not arrive at
                                                // all.
                                                ASSERT_EQ(m.awardlist_size(), 1);
                                                EXPECT_EQ(m.awardlist(0).entitytype(), P::ENTITY_TYPE_5);
                                                EXPECT_TRUE(m.awardlist(0).has_satisfied());
                                                EXPECT_FALSE(m.awardlist(0).has_preview());
                                            }));
    c.push_back(wire<P::TopUp>("top-up dollar only", "08 64", Init::No, [](const P::TopUp& m) {
        EXPECT_EQ(m.dollar(), 100);
        EXPECT_FALSE(m.has_newdollar());
    }));
    // The value 01 would fit, but a field is matched by its number, 122 here. Field 1 is unknown
    // to this message, so it is kept and comes out again unchanged.
    c.push_back(wire<P::HasUnOpitionStatus>("status on field 1 is not the field", "08 01", Init::No,
                                            [](const P::HasUnOpitionStatus& m) { EXPECT_FALSE(m.has_hasunopitionstatus()); }));
    c.push_back(wire<P::HasUnOpitionStatus>("status on field 122", "D0 07 01", Init::Yes,
                                            [](const P::HasUnOpitionStatus& m) { EXPECT_EQ(m.hasunopitionstatus(), 1); }));
    // The missing flag is field 2. Its getter gives false, the same as a flag sent as 00, so the
    // gap shows only through the has_ call or IsInitialized().
    c.push_back(wire<P::RoutineActivityStatus>("routine status lacking one flag", "08 01 18 01", Init::No,
                                               [](const P::RoutineActivityStatus& m) { EXPECT_FALSE(m.arenascoretripled()); }));
    c.push_back(wire<P::GetFirstTopUpAward>("award list empty", "", Init::Yes,
                                            [](const P::GetFirstTopUpAward& m) { EXPECT_EQ(m.awardlist_size(), 0); }));

    // Battle-side records.
    c.push_back(wire<P::LevelRecord>("level record", "08 D1 86 03 10 03 18 02 20 01 58 07", Init::Yes,
                                     [](const P::LevelRecord& m) {
                                         // D1 86 03 is 81 + (6 << 7) + (3 << 14) = 50001. The last
                                         // tag, 58, is field 11, the sequence number.
                                         EXPECT_EQ(m.levelid(), 50001);
                                         EXPECT_EQ(m.star(), 3);
                                         EXPECT_EQ(m.attackcounttoday(), 2);
                                         EXPECT_TRUE(m.peacheaten());
                                         EXPECT_EQ(m.seq(), 7);
                                     }));
    c.push_back(wire<P::GetLevelRecords>("sweep time -1", "20 FF FF FF FF FF FF FF FF FF 01", Init::No,
                                         [](const P::GetLevelRecords& m) { EXPECT_EQ(m.nextsweeptime(), -1); }));
    // 28 is field 5 and appears once for each id: 91 4E is 17 + (78 << 7) = 10001, and 92 4E is
    // one more.
    c.push_back(wire<P::RobberyTarget>("robbery target", "08 07 12 03 61 62 63 18 1E 20 02 28 91 4E 28 92 4E", Init::Yes,
                                       [](const P::RobberyTarget& m) {
                                           EXPECT_EQ(m.id(), 7);
                                           EXPECT_EQ(m.name(), "abc");
                                           EXPECT_EQ(m.level(), 30);
                                           EXPECT_EQ(m.fragmentindex(), 2);
                                           ASSERT_EQ(m.actortypeids_size(), 2);
                                           EXPECT_EQ(m.actortypeids(0), 10001);
                                           EXPECT_EQ(m.actortypeids(1), 10002);
                                       }));
    // The same target with its ids in one run: 2A is field 5 with a length, and its 4 counts
    // bytes, not ids. The values read are the same, and the output returns to one tag per id.
    c.push_back(wire<P::RobberyTarget>("robbery target, packed ids", "08 07 12 03 61 62 63 18 1E 20 02 2A 04 91 4E 92 4E",
                                       Init::Yes,
                                       [](const P::RobberyTarget& m) {
                                           ASSERT_EQ(m.actortypeids_size(), 2);
                                           EXPECT_EQ(m.actortypeids(0), 10001);
                                           EXPECT_EQ(m.actortypeids(1), 10002);
                                       },
                                       "08 07 12 03 61 62 63 18 1E 20 02 28 91 4E 28 92 4E"));
    // 18 00 is a failure that was reported, which has_robberysuccess() tells apart from one that
    // was never sent. The fragment is optional, so the message is complete without it.
    c.push_back(wire<P::RobberForMagic>("robber for magic", "08 01 10 01 18 00", Init::Yes, [](const P::RobberForMagic& m) {
        EXPECT_EQ(m.index(), 1);
        EXPECT_TRUE(m.battlewin());
        EXPECT_FALSE(m.robberysuccess());
        EXPECT_TRUE(m.has_robberysuccess());
        EXPECT_FALSE(m.has_fragment());
    }));
    c.push_back(wire<P::GetRobberyTarget>("no robbery targets", "", Init::Yes, [](const P::GetRobberyTarget&) {}));
    // The nested target has fields 1, 3 and 4 but no field 2, the name. An empty target list is
    // complete; a list holding this target is not.
    c.push_back(wire<P::GetRobberyTarget>("target without name", "0A 06 08 07 18 1E 20 02", Init::No,
                                          [](const P::GetRobberyTarget& m) { EXPECT_EQ(m.targets(0).level(), 30); }));

    // Item records.
    c.push_back(wire<P::Magic>("two-byte tags of fields 21, 31, 32", "A8 01 07 F8 01 02 80 02 01", Init::No,
                               [](const P::Magic& m) {
                                   // A one-byte tag has four bits for the field number and so ends
                                   // at field 15. Field 21 gives 168, which is A8 01; 31 gives F8
                                   // 01 and 32 gives 80 02.
                                   EXPECT_EQ(m.nextlevelexp(), 7);
                                   EXPECT_EQ(m.seq(), 2);
                                   EXPECT_TRUE(m.satisfied());
                               }));
    // A0 02 is 32 + (2 << 7) = 288 = 36 << 3.
    c.push_back(wire<P::Book>("field 36 tag", "A0 02 09", Init::No,
                              [](const P::Book& m) { EXPECT_EQ(m.poisondefinc(), 9); }));
    // Four doubles of nine bytes each, and two-byte tags from field 21 on.
    c.push_back(wire<P::Magic>("all eighteen fields",
                               "08 01 12 01 61 18 02 20 01 28 05 30 00 38 01 40 00 48 0A 50 00"
                               " 59 00 00 00 00 00 00 F8 3F 61 00 00 00 00 00 00 02 40"
                               " 69 00 00 00 00 00 00 F0 BF 71 00 00 00 00 00 00 E0 3F"
                               " 78 03 A8 01 07 F8 01 02 80 02 01",
                               Init::Yes, [](const P::Magic& m) {
                                   // 59, 61, 69 and 71 are fields 11 to 14 with wire type 1: eight
                                   // raw bytes, lowest first. The first one ends in F8 3F, the top
                                   // bytes of 1.5. The four numbers chosen have exact binary
                                   // forms, so comparing doubles with EXPECT_EQ is sound here.
                                   EXPECT_EQ(m.name(), "a");
                                   EXPECT_EQ(m.typeid_(), 2);
                                   EXPECT_EQ(m.category(), 1);
                                   EXPECT_EQ(m.equippart(), P::MAGIC_PART_NOT_WORN);
                                   EXPECT_TRUE(m.has_equippart());
                                   EXPECT_EQ(m.buffattack(), 1.5);
                                   EXPECT_EQ(m.buffdefense(), 2.25);
                                   EXPECT_EQ(m.buffmagic(), -1.0);
                                   EXPECT_EQ(m.buffhp(), 0.5);
                                   EXPECT_EQ(m.magicpower(), 3);
                                   EXPECT_EQ(m.nextlevelexp(), 7);
                               }));
    c.push_back(wire<P::UpdateHorse>("no mounts", "", Init::Yes, [](const P::UpdateHorse&) {}));
    // 58 is field 11. The low seven bits of -5 are 0x7B, and with the continuation bit they make
    // FB; the sign fills the bytes after it.
    c.push_back(wire<P::TryPeiyang>("delta -5 takes ten bytes", "58 FB FF FF FF FF FF FF FF FF 01", Init::No,
                                    [](const P::TryPeiyang& m) { EXPECT_EQ(m.deltaattack(), -5); }));
    c.push_back(wire<P::EquipEaten>("nothing eaten", "", Init::Yes, [](const P::EquipEaten&) {}));
    // 0A 02 is a run of two bytes on field 1. It comes out as 08 05 08 06, field 1 twice as plain
    // varints.
    c.push_back(wire<P::EquipEaten>("eaten ids packed", "0A 02 05 06", Init::Yes,
                                    [](const P::EquipEaten& m) { EXPECT_EQ(m.equipids_size(), 2); }, "08 05 08 06"));
    // 5 is no ExpType: type keeps its default 1.
    c.push_back(wire<P::NpcExpAward>("exp type 5", "58 05", Init::No, [](const P::NpcExpAward& m) {
        // The refused value is the sole thing in the body, so writing it back as an unknown field
        // gives the input again and no separate output is stated.
        EXPECT_FALSE(m.has_type());
        EXPECT_EQ(m.type(), 1);
    }));

    // Later features.
    c.push_back(wire<P::GetNewcomerAwardList>("login count only", "10 03", Init::Yes, [](const P::GetNewcomerAwardList& m) {
        // The award list may be empty, and the login count on field 2 still makes a complete
        // message.
        EXPECT_EQ(m.award_size(), 0);
        EXPECT_EQ(m.logindaycount(), 3);
    }));
    // The first 10 00 lies inside the six-byte element and is its field 2, istaken. The last 10 01
    // lies outside and is field 2 of the outer message, the login count. The length after 0A
    // decides which message a tag belongs to.
    c.push_back(wire<P::GetNewcomerAwardList>("one day", "0A 06 08 01 10 00 18 01 10 01", Init::Yes,
                                              [](const P::GetNewcomerAwardList& m) {
                                                  ASSERT_EQ(m.award_size(), 1);
                                                  EXPECT_EQ(m.award(0).logindayindex(), 1);
                                                  EXPECT_FALSE(m.award(0).istaken());
                                                  EXPECT_TRUE(m.award(0).cantake());
                                                  EXPECT_EQ(m.award(0).awards_size(), 0);
                                                  EXPECT_EQ(m.logindaycount(), 1);
                                              }));
    c.push_back(wire<P::GetNewcomerAwardList>("login count -1", "10 FF FF FF FF FF FF FF FF FF 01", Init::Yes,
                                              [](const P::GetNewcomerAwardList& m) { EXPECT_EQ(m.logindaycount(), -1); }));
    // 12 00 is a sub-message of length 0: it is present although nothing is in it, so has_status()
    // is true. Without these two bytes the getter would read the same and has_status() would be
    // false.
    c.push_back(wire<P::BuyVIPShopItem>("empty shop", "12 00", Init::Yes, [](const P::BuyVIPShopItem& m) {
        EXPECT_EQ(m.items_size(), 0);
        EXPECT_TRUE(m.has_status());
        EXPECT_EQ(m.status().itemlist_size(), 0);
    }));
    // AC 02 is 44 + (2 << 7) = 300. The two cases that follow send the same bytes to TakeFate and
    // ExplainFate, which pins the same layout for all three messages.
    c.push_back(wire<P::GetCurrentFateInfo>("fate info", "08 AC 02 10 01", Init::Yes, [](const P::GetCurrentFateInfo& m) {
        EXPECT_EQ(m.fateid(), 300);
        EXPECT_TRUE(m.feefateused());
    }));
    c.push_back(wire<P::TakeFate>("take fate", "08 AC 02 10 01", Init::Yes,
                                  [](const P::TakeFate& m) { EXPECT_EQ(m.fateid(), 300); }));
    c.push_back(wire<P::ExplainFate>("explain fate", "08 AC 02 10 01", Init::Yes,
                                     [](const P::ExplainFate& m) { EXPECT_TRUE(m.feefateused()); }));
    // Success and both actor ids travel as fields 1 to 3; 5 and 6 differ so that swapped accessors
    // would be noticed.
    c.push_back(wire<P::UpgradeActorRank>("rank-up", "08 01 10 05 18 06", Init::Yes, [](const P::UpgradeActorRank& m) {
        EXPECT_TRUE(m.issuccess());
        EXPECT_EQ(m.originalactorid(), 5);
        EXPECT_EQ(m.newactorid(), 6);
    }));
    // 12 08 is the status on field 2, eight bytes long. Its four values 1 to 4 are all different,
    // so a mix-up between two fields cannot pass.
    c.push_back(wire<P::ExploreTianShan>("exploration status", "12 08 08 01 10 02 18 03 20 04", Init::Yes,
                                         [](const P::ExploreTianShan& m) {
                                             EXPECT_EQ(m.awards_size(), 0);
                                             EXPECT_EQ(m.status().currenttianshanindex(), 1);
                                             EXPECT_EQ(m.status().todayfreeexploretimes(), 2);
                                             EXPECT_EQ(m.status().allfreeexploretimes(), 3);
                                             EXPECT_EQ(m.status().dollarexplorecost(), 4);
                                         }));
    // 1A 02 wraps the status on field 3; inside, 10 3C is its field 2 with 60 seconds. The list
    // case below carries the same 10 3C at the top level, without the wrapping.
    c.push_back(wire<P::TakeTreasureAwards>("treasure exchange", "1A 02 10 3C", Init::Yes,
                                            [](const P::TakeTreasureAwards& m) {
                                                EXPECT_EQ(m.newitems_size() + m.costitems_size(), 0);
                                                EXPECT_EQ(m.status().rules_size(), 0);
                                                EXPECT_EQ(m.status().remainingseconds(), 60);
                                            }));
    c.push_back(wire<P::GetTreasureAwardsList>("treasure list", "10 3C", Init::Yes,
                                               [](const P::GetTreasureAwardsList& m) { EXPECT_EQ(m.remainingseconds(), 60); }));
    // The status is sent first here, but the awards have the lower field number and so lead the
    // output. A reader must not rely on the order in which the two arrive.
    c.push_back(wire<P::TakeOnceTopUpAwards>("awards (tag 10) before status (tag 18)", "12 02 08 05 0A 00", Init::No,
                                             [](const P::TakeOnceTopUpAwards& m) {
                                                 EXPECT_EQ(m.awards_size(), 1);
                                                 EXPECT_EQ(m.status().remainingseconds(), 5);
                                             },
                                             "0A 00 12 02 08 05"));
    // This unpacked form is the one the writer produces, so it comes back unchanged. The packed
    // case below reads to the same two ids and is written in this form.
    c.push_back(wire<P::OneDessembleEquip>("equipment ids, one tag each", "08 05 08 06", Init::Yes,
                                           [](const P::OneDessembleEquip& m) { EXPECT_EQ(m.equipids_size(), 2); }));
    c.push_back(wire<P::OneDessembleEquip>("equipment ids packed", "0A 02 05 06", Init::Yes,
                                           [](const P::OneDessembleEquip& m) {
                                               ASSERT_EQ(m.equipids_size(), 2);
                                               EXPECT_EQ(m.equipids(1), 6);
                                           },
                                           "08 05 08 06"));
    c.push_back(wire<P::CombineEquip>("awards on field 2", "12 00", Init::No,
                                      [](const P::CombineEquip& m) { EXPECT_EQ(m.awards_size(), 1); }));
    // The undeclared field 1 is kept by the runtime and written after field 2.
    c.push_back(wire<P::CombineEquip>("field 1 is not declared", "08 01 12 00", Init::No,
                                      [](const P::CombineEquip& m) { EXPECT_EQ(m.awards_size(), 1); }, "12 00 08 01"));
    // Neither field is declared, so both are kept as unknown, in the order they came, and the
    // output equals the input.
    c.push_back(wire<P::TakeDownloadAward>("no fields, whatever arrives", "08 01 12 01 61", Init::Yes,
                                           [](const P::TakeDownloadAward&) {}));
    c.push_back(wire<P::TempleEventList>("horses packed", "0A 02 05 06", Init::Yes,
                                         [](const P::TempleEventList& m) {
                                             ASSERT_EQ(m.horses_size(), 2);
                                             EXPECT_EQ(m.horses(0), 5);
                                         },
                                         "08 05 08 06"));
    c.push_back(wire<P::ShareGameResult>("canshare 4 dropped, awards still read", "08 04 12 00", Init::No,
                                         [](const P::ShareGameResult& m) {
                                             // The dropped 4 does not become the field's value:
                                             // canshare() falls back to its default 1, just as if
                                             // nothing had been sent. A caller must ask
                                             // has_canshare() before acting on it.
                                             EXPECT_FALSE(m.has_canshare());
                                             EXPECT_EQ(m.canshare(), 1);
                                             EXPECT_EQ(m.awards_size(), 1);
                                         },
                                         "12 00 08 04"));
    return c;
}

// Runs the table. The label set by SCOPED_TRACE is attached to failures raised inside run(), which
// otherwise would all point into the shared body of wire().
TEST(MorvaneWire, StatedByteStringsParseAndWriteBack)
{
    for (const WireCase& c : statedByteStrings()) {
        SCOPED_TRACE(c.what);
        c.run();
    }
}

// The same list sent one tag per element and as one packed run reads the
// same; writing gives one tag per element either way.
TEST(MorvaneWire, PackedAndUnpackedListsAgree)
{
    // One list in both wire forms, together with a function that parses a body and returns the hex
    // of the message written again. The function hides the message type, so lists from different
    // messages share one array.
    struct Case {
        const char* what;
        const char* unpacked;
        const char* packed;
        std::function<std::string(const std::string&)> readAndWrite;
    };
    // Takes a default message as a sample of the type and copies it for each call, so nothing from
    // the unpacked run is left when the packed one is read. The check is an EXPECT because ASSERT
    // needs a function returning void, and this one returns the text.
    auto via = [](auto proto) {
        return [proto](const std::string& body) {
            auto m = proto;
            EXPECT_TRUE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
            return written(m);
        };
    };
    // The length in front of a run counts bytes: in Others the ids 1 and -1 take 1 + 10 = 11
    // bytes, hence 0B. The enum row uses 2, 101 and 110, all members of the enum; a value outside
    // it would be moved behind the others and the texts would no longer match.
    const Case cases[] = {
        {"int64 (RobberyTarget.actortypeids)", "28 91 4E 28 92 4E 28 01", "2A 05 91 4E 92 4E 01", via(P::RobberyTarget())},
        {"int64 (Others.actortypeids)", "28 01 28 FF FF FF FF FF FF FF FF FF 01", "2A 0B 01 FF FF FF FF FF FF FF FF FF 01",
         via(P::Others())},
        {"int32 (LiudaoStatus.historystars)", "28 03 28 00 28 02", "2A 03 03 00 02", via(P::LiudaoStatus())},
        {"bool (LiudaoStatus.firstwinawardtaken)", "38 01 38 00", "3A 02 01 00", via(P::LiudaoStatus())},
        {"int32 (TopUpAward.entitycount)", "10 05 10 FF FF FF FF FF FF FF FF FF 01", "12 0B 05 FF FF FF FF FF FF FF FF FF 01",
         via(P::TopUpAward())},
        {"enum (TopUpAward.entitytypelist)", "18 02 18 65 18 6E", "1A 03 02 65 6E", via(P::TopUpAward())},
        {"bool (CharacterInfo.activityopening)", "F0 03 01 F0 03 01", "F2 03 02 01 01", via(P::CharacterInfo())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unpacked body must come back unchanged, and the packed body must then give that same
        // text. Together the two checks show equal values and a single written form.
        const std::string fromUnpacked = c.readAndWrite(bytes(c.unpacked));
        EXPECT_EQ(fromUnpacked, hex(bytes(c.unpacked)));
        EXPECT_EQ(c.readAndWrite(bytes(c.packed)), fromUnpacked);
    }
    // A packed run and single elements in one body append in arrival order.
    P::TempleEventList mixed;
    // 08 01, then the run 02 03, then 08 04: the list must be 1, 2, 3, 4, which the loop checks as
    // i + 1.
    const std::string body = bytes("08 01 0A 02 02 03 08 04");
    ASSERT_TRUE(mixed.ParseFromArray(body.data(), static_cast<int>(body.size())));
    ASSERT_EQ(mixed.horses_size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mixed.horses(i), i + 1);
    }
}

// A value outside its enum never reaches the field: a singular field stays
// unset and reads as the enum's default, a list skips just that element. The
// runtime keeps the dropped value as an unknown field and writes it back.
TEST(MorvaneWire, EnumValueOutsideItsEnum)
{
    {
        P::TopUpAward m;
        // The three-byte run holds 2, 4, 3. The list becomes 2, 3, and the 4 is written after them
        // as 18 04, so its place in the middle is lost.
        const std::string body = bytes("1A 03 02 04 03");  // 4 is no EntityType
        ASSERT_TRUE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
        ASSERT_EQ(m.entitytypelist_size(), 2);
        EXPECT_EQ(m.entitytypelist(0), 2);
        EXPECT_EQ(m.entitytypelist(1), 3);
        EXPECT_EQ(written(m), "18 02 18 03 18 04");
    }
    {
        P::TopUpAward m;
        // 0x65, 0x6F and 0x6E are 101, 111 and 110. With 111 skipped, 110 moves up to index 1, so
        // list positions need not match the positions on the wire.
        const std::string body = bytes("18 65 18 6F 18 6E");  // 111 is no EntityType
        ASSERT_TRUE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
        ASSERT_EQ(m.entitytypelist_size(), 2);
        EXPECT_EQ(m.entitytypelist(1), 110);
    }
    {
        // Negative values, ten bytes on the wire, are outside every enum.
        P::Mail m;
        // 30 is field 6 with -1 in ten bytes, and 38 09 is field 7. The type is read after the
        // refused status, so the parse took exactly the ten bytes and stayed in step.
        const std::string body = bytes("30 FF FF FF FF FF FF FF FF FF 01 38 09");
        ASSERT_TRUE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_FALSE(m.has_status());
        EXPECT_EQ(m.status(), P::MAIL_STATUS_UNREAD);
        EXPECT_EQ(m.type(), 9);
    }
    {
        P::XianWangStatus m;
        // A refused value counts as not sent: has_type() is false and the getter gives the default
        // 1, not the 0 from the wire.
        const std::string body = bytes("08 00 18 01");  // the phase starts at 1
        ASSERT_TRUE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_FALSE(m.has_type());
        EXPECT_EQ(m.type(), 1);
        EXPECT_FALSE(m.IsInitialized());
    }
    {
        // Fresh messages that never saw a body also read their enum defaults, here 1 in all three.
        // The value of an enum getter alone is no proof that something arrived.
        P::Speak m;
        EXPECT_EQ(m.channel(), 1);
        P::Magic magic;
        EXPECT_EQ(magic.category(), 1);
        P::ShareGameStatus share;
        EXPECT_EQ(share.canshare(), 1);
    }
}

// Handlers parse with the partial form: a body that lacks a required field,
// or that is cut short, keeps everything that arrived before.
TEST(MorvaneWire, PartialParseKeepsWhatArrived)
{
    {
        P::TopUp m;
        // Fields 1 and 3 arrive, field 2 does not. The parse succeeds and newdollar() gives 0,
        // which looks like a real balance, so a handler has to ask has_newdollar() or
        // IsInitialized() before using it.
        const std::string body = bytes("08 64 18 02");  // newdollar missing
        EXPECT_TRUE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_FALSE(m.IsInitialized());
        EXPECT_EQ(m.dollar(), 100);
        EXPECT_EQ(m.newvip(), 2);
        EXPECT_EQ(m.newdollar(), 0);
    }
    {
        // The checking form reports the missing field but keeps the fields too.
        P::Login m;
        // 12 02 08 05 is a character with the id alone, and 2A 02 6E 6F is "no". ParseFromArray
        // reads the bytes first and checks the required fields afterwards, so false from it does
        // not mean that the message is empty.
        const std::string body = bytes("12 02 08 05 2A 02 6E 6F");
        EXPECT_FALSE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_EQ(m.character().id(), 5);
        EXPECT_EQ(m.errormessage(), "no");
    }
    {
        // Cut inside the string: the error read before it stays.
        P::GeneralError m;
        // The string claims five bytes and two are left. This is damage, not a missing field, so
        // the partial form fails as well.
        const std::string body = bytes("08 0B 12 05 61 62");
        EXPECT_FALSE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_TRUE(m.has_error());
        EXPECT_EQ(m.error(), 11);
    }
    {
        // A varint longer than ten bytes is malformed; the field before it
        // stays. (The runtime may leave the damaged field itself marked set.)
        P::TopUp m;
        // Ten bytes with the continuation bit set are followed by an eleventh. The parse stops
        // there, so nothing after the damaged field 2 is read. The has_ state of newdollar is left
        // untested on purpose, since the runtime does not promise it.
        const std::string body = bytes("08 05 10 FF FF FF FF FF FF FF FF FF FF 01");
        EXPECT_FALSE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_EQ(m.dollar(), 5);
        EXPECT_FALSE(m.has_newvip());
    }
    {
        // A list element cut short: the elements before it stay.
        P::AllNpc m;
        // The second element claims five bytes and has two. The runtime may already have added it
        // to the list when it fails, hence the check for at least one element; just the first is
        // relied on.
        const std::string body = bytes("0A 02 08 07 0A 05 08 08");
        EXPECT_FALSE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        ASSERT_GE(m.npclist_size(), 1);
        EXPECT_EQ(m.npclist(0).id(), 7);
    }
    {
        // A stray end-group tag ends the reading; today's runtime reports it
        // as a failure at the top level. What came before stays.
        P::UpdateBattlePower m;
        // 0C is field 1 with wire type 4. The 08 06 behind it would set the value to 6; that 5
        // remains shows the reading stopped at the tag.
        const std::string body = bytes("08 05 0C 08 06");
        EXPECT_FALSE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_EQ(m.battlepower(), 5);
    }
}

// Each block pins one rule for reading on its own small message: unknown fields, mismatched wire
// types, repeated occurrences, reuse of a message and varints too wide for their field.
TEST(MorvaneWire, ReadingRules)
{
    {
        // An undeclared field between two declared ones: both are read; the
        // runtime keeps the stranger and writes it after the known fields.
        P::GeneralError m;
        // C0 0C is 64 + (12 << 7) = 1600 = 200 << 3, so the stranger is field 200 with the value
        // 1.
        const std::string body = bytes("08 0B C0 0C 01 12 03 61 62 63");
        ASSERT_TRUE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_EQ(m.error(), 11);
        EXPECT_EQ(m.message(), "abc");
        EXPECT_EQ(written(m), "08 0B 12 03 61 62 63 C0 0C 01");
        // Clear() drops the kept unknown fields along with the known ones. Otherwise C0 0C 01
        // would still be written here.
        m.Clear();
        EXPECT_EQ(written(m), "");
    }
    {
        // A declared int32 with the wire type of a string is skipped.
        P::UpdateBattlePower m;
        // The field number fits but 0A announces a length. The runtime steps over the length and
        // its one byte; the mismatch is not an error, so the parse still returns true.
        const std::string body = bytes("0A 01 05");
        ASSERT_TRUE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_FALSE(m.has_battlepower());
    }
    {
        P::UpdateBattlePower m;
        // When a singular number occurs twice the last value wins, and it is written once.
        const std::string body = bytes("08 01 08 02");
        ASSERT_TRUE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_EQ(m.battlepower(), 2);
        EXPECT_EQ(written(m), "08 02");
    }
    {
        // A sub-message that occurs twice is the two merged.
        P::Login m;
        // The first occurrence brings the id, the second the name. The second does not replace the
        // first, so both remain, and they are written as one sub-message of 2 + 5 = 7 bytes.
        const std::string body = bytes("12 02 08 05 12 05 12 03 61 62 63");
        ASSERT_TRUE(m.ParsePartialFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_EQ(m.character().id(), 5);
        EXPECT_EQ(m.character().name(), "abc");
        EXPECT_EQ(written(m), "12 07 08 05 12 03 61 62 63");
    }
    {
        // Parsing starts from an empty message: nothing of an earlier body stays.
        P::GeneralError m;
        // The second body has no message text. ParseFromArray clears the object before reading, so
        // "abc" must be gone; a handler may therefore reuse one object for several bodies.
        const std::string first = bytes("08 0B 12 03 61 62 63");
        const std::string second = bytes("08 0C");
        ASSERT_TRUE(m.ParseFromArray(first.data(), static_cast<int>(first.size())));
        ASSERT_TRUE(m.ParseFromArray(second.data(), static_cast<int>(second.size())));
        EXPECT_EQ(m.error(), 12);
        EXPECT_FALSE(m.has_message());
    }
    {
        // A bool reads true for any non-zero varint. Today's runtime looks at
        // all 64 bits, so a value whose low 32 bits are zero reads true too.
        P::AnotherOnline m;
        // Four empty groups and then 0x10 << 28 = 2^32. Cutting the number to 32 bits before
        // testing it would give 0 and read false.
        const std::string body = bytes("08 80 80 80 80 10");
        ASSERT_TRUE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_TRUE(m.placeholder());
    }
    {
        // An int32 takes the low 32 bits of the varint.
        P::UpdateBattlePower m;
        const std::string body = bytes("08 85 80 80 80 10");  // 2^32 + 5
        ASSERT_TRUE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
        EXPECT_EQ(m.battlepower(), 5);
    }
}

// The counterpart for writing: messages are filled through their setters and the bytes compared,
// so a mistake in writing cannot be hidden by a matching one in parsing.
TEST(MorvaneWire, WritingRules)
{
    {
        P::CreateCharacterResult m;
        m.set_error(P::CREATE_ACCOUNT_ERROR_NAME_HAS_SPECIAL_CHARACTER);
        EXPECT_EQ(written(m), "A8 06 02");
        // mutable_allinfo() creates the sub-message and marks it present, after which it is
        // written with its length, two bytes here.
        m.mutable_allinfo()->set_exp(5);
        EXPECT_EQ(written(m), "0A 02 48 05 A8 06 02");  // field 1 first although declared second
    }
    {
        P::UpdateBattlePower m;
        // The field is 32 bits wide, but a negative value is extended to 64 bits before it is
        // written, so it costs ten bytes and not five.
        m.set_battlepower(-1);
        EXPECT_EQ(written(m), "08 FF FF FF FF FF FF FF FF FF 01");
        m.set_battlepower(1234567);
        EXPECT_EQ(written(m), "08 87 AD 4B");
    }
    {
        P::KickedOff k;
        k.set_message("abc");
        EXPECT_EQ(written(k), "0A 03 61 62 63");
        P::AnotherOnline a;
        a.set_placeholder(true);
        EXPECT_EQ(written(a), "08 01");
        P::HeartBeat h;
        EXPECT_EQ(h.ByteSizeLong(), 0u);
        EXPECT_TRUE(h.IsInitialized());
    }
    {
        // A required field that is not set is left out, not written as 0.
        P::TopUp m;
        m.set_dollar(100);
        EXPECT_EQ(written(m), "08 64");
        // GetCachedSize() returns the size found by the last size computation and computes nothing
        // itself. It has to come after the write above; after a later setter call it would be out
        // of date.
        EXPECT_EQ(m.GetCachedSize(), 2);
    }
    {
        // The guide's writers size the buffer, then use the checking writer.
        P::RobberForMagic m;
        m.set_index(1);
        m.set_battlewin(true);
        m.set_robberysuccess(false);
        // The buffer is given exactly the computed size. SerializeToArray fails if it is too small
        // and does not report how much it wrote, so a larger buffer would leave trailing zero
        // bytes in `out`.
        std::string out(m.ByteSizeLong(), '\0');
        ASSERT_TRUE(m.SerializeToArray(&out[0], static_cast<int>(out.size())));
        EXPECT_EQ(hex(out), "08 01 10 01 18 00");
    }
}

// Reading through an unset sub-message is allowed to any depth and changes nothing, so callers
// need no null checks before chaining getters.
TEST(MorvaneWire, UnsetMessageFieldsReadAsDefaults)
{
    P::Login login;
    EXPECT_FALSE(login.has_character());
    EXPECT_EQ(login.character().id(), 0);
    EXPECT_EQ(login.character().name(), "");
    EXPECT_FALSE(login.character().routineactivitystatus().robberytripled());
    // Compares addresses: the getter of an unset sub-message returns the one shared default
    // instance, not a new object, so nothing is allocated by reading.
    EXPECT_EQ(&login.character(), &P::CharacterInfo::default_instance());
    EXPECT_EQ(P::Login::default_instance().character().level(), 0);
    EXPECT_EQ(P::TeamInfo::default_instance().info().npclist_size(), 0);
    EXPECT_EQ(P::Award::default_instance().entitytype(), 0);
    EXPECT_FALSE(P::AddFriend::default_instance().has_friend_());
    EXPECT_EQ(P::AddFriend::default_instance().friend_().status(), 0);

    // Reading never creates the sub-message; writing through mutable_ does.
    P::Login written;
    written.mutable_character()->set_id(9);
    EXPECT_TRUE(written.has_character());
    // The copy owns its own character, so clearing it later does not touch the source. After
    // Clear() the getter is back to the defaults.
    P::Login copy(written);
    EXPECT_EQ(copy.character().id(), 9);
    copy.Clear();
    EXPECT_FALSE(copy.has_character());
    EXPECT_EQ(copy.character().id(), 0);
}

// Pins the full type names, package included, and the accessor names that calling code has to use.
TEST(MorvaneWire, TypeNamesAndKeywordFields)
{
    EXPECT_EQ(P::GeneralError().GetTypeName(), "Vx.Protocol.GeneralError");
    EXPECT_EQ(P::ShareGameResult().GetTypeName(), "Vx.Protocol.ShareGameResult");
    EXPECT_EQ(P::XianWangOther().GetTypeName(), "Vx.Protocol.XianWangOther");
    // New() makes an empty message of the same type on the heap and hands it to the caller, so the
    // unique_ptr must take it over or it would leak.
    std::unique_ptr<P::BattleResult> fresh(P::BattleResult::default_instance().New());
    EXPECT_EQ(fresh->GetTypeName(), "Vx.Protocol.BattleResult");

    // `typeid` and `friend` are C++ words: their accessors end in '_'.
    P::BattleActor actor;
    actor.set_typeid_(10001);
    EXPECT_TRUE(actor.has_typeid_());
    EXPECT_EQ(actor.typeid_(), 10001);
    P::AddFriend add;
    add.mutable_friend_()->set_name("abc");
    EXPECT_TRUE(add.has_friend_());
    EXPECT_EQ(add.friend_().name(), "abc");
}

// Follows one message through a merge, completion of its required fields and assignment; the later
// steps build on the state left by the earlier ones, so their order matters.
TEST(MorvaneWire, MergeCopyAndInitialization)
{
    P::CharacterInfo a;
    a.set_id(1);
    a.add_levelawardretrieved(true);
    a.mutable_routineactivitystatus()->set_peachdoubled(true);
    P::CharacterInfo b;
    b.set_level(30);
    b.add_levelawardretrieved(false);
    b.mutable_routineactivitystatus()->set_robberytripled(true);
    // Merging works field by field: the level is taken from b, the id stays 1 because b has none,
    // the lists are joined to two elements, and the two routine statuses are merged so that both
    // flags are set.
    a.MergeFrom(b);
    EXPECT_EQ(a.id(), 1);
    EXPECT_EQ(a.level(), 30);
    EXPECT_EQ(a.levelawardretrieved_size(), 2);
    EXPECT_TRUE(a.routineactivitystatus().peachdoubled());
    EXPECT_TRUE(a.routineactivitystatus().robberytripled());

    // Setting 0 is enough to make these required fields present. What is left missing is the third
    // flag of the routine status, which came into being through mutable_ above.
    a.set_horseinterferecount(0);
    a.set_horsegeniusinterferecount(0);
    EXPECT_FALSE(a.IsInitialized());  // the routine status still lacks a flag
    a.mutable_routineactivitystatus()->set_arenascoretripled(false);
    EXPECT_TRUE(a.IsInitialized());

    P::CharacterInfo c;
    c = a;
    c = c;  // a copy onto itself changes nothing
    EXPECT_EQ(c.level(), 30);
    EXPECT_EQ(c.levelawardretrieved_size(), 2);

    // A repeated element that is not initialized fails the whole message.
    P::AllInfo all;
    // add_npclist() returns a pointer to the new element, which stays owned by the list. With the
    // id alone the element is incomplete, and so is the message around it, though AllInfo is
    // complete when empty.
    all.add_npclist()->set_id(1);
    EXPECT_FALSE(all.IsInitialized());
    EXPECT_TRUE(P::CreateCharacterResult().IsInitialized());
}

// Parsing and setting treat a bad enum value differently: a parsed one is put aside as an unknown
// field, while one passed to the setter is a programming error and ends the process.
TEST(MorvaneWire, EnumSetterRefusesValuesOutsideTheEnum)
{
    P::GeneralError m;
    m.set_error(P::PROTO_ERROR_11);
    EXPECT_EQ(m.error(), 11);
    // The call runs in a child process, so its death does not end the test run. The empty pattern
    // accepts any message on stderr. The setter's check is an assertion, so this needs a build
    // with assertions enabled.
    EXPECT_DEATH(m.set_error(static_cast<P::ProtoError>(2)), "");
}

}  // namespace
