/*
 * Parses the schema text into messages and enums, then builds and edits protocol-buffer bodies
 * directly in wire form. The constructor fills the tables once and the const methods only look
 * things up in them. New bodies come out of encode, which walks a message's fields recursively.
 * Edits take the opposite path: rawFields cuts a body into fields, nestedOf finds which of them
 * are records the schema knows, and putField writes each one back with a fresh length. An unknown
 * message name produces an empty body when building and leaves the body as it was when editing.
 */
#include "tests/support/game/ReplySchema.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace marmot {
namespace test {

// Seven bits go out per byte, lowest group first, and the top bit marks that more follow: 300
// becomes AC 02. Zero skips the loop and still gives one byte, 00.
std::string wireVarint(uint64_t value)
{
    std::string out;
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
    return out;
}

namespace {

// Which message each reply type carries, read off the handlers that parse
// it; types whose bodies nothing reads are left empty.
const struct {
    // Ids are looked up by a linear scan that stops at the first match, so a second row with the
    // same id would have no effect.
    int id;
    // Has to be spelled exactly as in the schema, since it is the key for message(). Two ids may
    // share a message, as 158 and 1217 do with TeamInfo.
    const char* message;
} kTypeMessages[] = {
    {1, "Login"}, {2, "CharacterInfo"}, {3, "GetMagic"}, {4, "AllInfo"}, {5, "GetEquip"}, {6, "EquipEquip"},
    {7, "EquipMagic"}, {8, "UpdateCharacterProperty"}, {9, "UpdateNpcProperty"}, {10, "LevelUpEquip"},
    {11, "LevelUpMagic"}, {13, "ChangeNpcPosition"}, {14, "BattleResult"}, {15, "NewNpc"},
    {16, "CreateCharacterResult"}, {18, "GetItem"}, {19, "GetAward"}, {20, "MyArenaData"}, {21, "ReadMail"},
    {22, "SendMail"}, {23, "GetMails"}, {24, "MailReceived"}, {25, "AddFriend"}, {26, "GetFriends"},
    {28, "DeleteFriend"}, {29, "GetAttach"}, {30, "Speak"}, {31, "AllAnnouncements"}, {33, "GetFans"},
    {41, "GetRecruitInfo"}, {42, "RecruitNpc"}, {43, "RecruitNpcsList"}, {51, "GetLevelRecords"},
    {61, "UseItem"}, {62, "Buy"}, {63, "BoughtVipGifts"}, {71, "GetSpirit"}, {72, "RecruitBySpirit"},
    {91, "CashOutDailyExp"}, {92, "EatDailyPeach"}, {93, "TodayPeachStatus"}, {94, "SignToday"},
    {101, "RetrieveFirstAchievedArenaAward"}, {102, "ConvertPoints"}, {111, "LiudaoSummary"},
    {112, "LiudaoStatus"}, {113, "AttackLiudao"}, {115, "BuyLiudaoReviveTime"}, {116, "LiudaoRankList"},
    {121, "GetHorse"}, {124, "EquipHorse"}, {126, "UpdateHorseProperty"}, {127, "NpcEaten"},
    {130, "SellHorse"}, {133, "ActivateHorseGenius"}, {134, "RefreshHorseGenius"}, {151, "AttackLevel"},
    {152, "BuyAttackLevelTimes"}, {153, "EatPeach"}, {154, "SweepLevel"}, {155, "AttackArena"},
    {156, "CoolDownSweepLevel"}, {157, "RearrangeNpc"}, {158, "TeamInfo"}, {159, "TakeArenaTopAward"},
    {161, "ReleaseSoul"}, {162, "EvolveLevel"}, {163, "Evolve"}, {164, "CombineBudda"}, {171, "BuyStamina"},
    {172, "BuyQi"}, {173, "BuyGodStamina"}, {181, "GetMyCollections"}, {191, "TopUp"},
    {192, "GetFirstTopUpAward"}, {193, "GetSecondTopUpAward"}, {194, "GetDailyTopUpAward"},
    {211, "RetrieveLevelAward"}, {212, "LevelUpAward"}, {213, "CurrentTempleTask"},
    {214, "CompleteTempleTask"}, {215, "NextTempleTask"}, {216, "TempleDailyAward"}, {217, "TempleRanks"},
    {218, "TempleAssistants"}, {219, "SendGhostResult"}, {221, "GhostStatus"}, {222, "KickGhost"},
    {223, "CaptureHorseResult"}, {224, "LevelUpTower"}, {252, "FinishGuide"}, {261, "UpdateEquip"},
    {262, "UpdateMagic"}, {263, "UpdateHorse"}, {271, "FenbaoStatus"}, {272, "FenbaoResult"},
    {283, "GetWeiboAward"}, {284, "UseActivationCode"}, {301, "GetAwardList"}, {302, "UpdateNpcList"},
    {311, "GetGhostLordList"}, {312, "FightGhostLord"}, {313, "SummonGhostLord"}, {321, "DeleteNpc"},
    {331, "JubaopenStatus"}, {332, "LevelUpJubaopen"}, {341, "SaleList"}, {342, "BuySaleItem"},
    {343, "CollectionAchievementStatus"}, {344, "TakeCollectionAchievement"},
    {345, "LevelAchievementStatus"}, {346, "TakeLevelAchievementAward"}, {347, "TopUpAwardList"},
    {348, "TakeTopUpAward"}, {349, "CollectTodayVipSalary"}, {350, "VipSalaryStatus"},
    {353, "TakeConsumptionAward"}, {354, "ConsumptionAwardList"}, {355, "TopConsumptionList"},
    {356, "ReturnGiftTaken"}, {361, "TakeCommentAward"}, {401, "AllNpc"}, {402, "AllEquip"},
    {403, "AllMagic"}, {404, "AllHorse"}, {405, "AllSpirit"}, {406, "AllItem"}, {407, "AllFragment"},
    {421, "ChangeName"}, {451, "CurrentTask"}, {452, "TakeTaskAward"}, {453, "TaskAccomplished"},
    {454, "TaskFinished"}, {461, "LundaoStatus"}, {462, "AttackLundao"}, {463, "AdmireLundao"},
    {471, "TakeDownloadAward"}, {491, "MonthVipStatus"}, {492, "TakeDailyMonthVipAward"},
    {501, "DessembleEquip"}, {502, "CombineEquip"}, {503, "DessembleMagic"}, {511, "UpdateBattlePower"},
    {1001, "GeneralError"}, {1002, "AnotherOnline"}, {1003, ""}, {1004, "ExecutionError"},
    {1005, "KickedOff"}, {1006, "LiudaoNextDay"}, {1007, "SystemMessage"}, {1008, "VersionTooLow"},
    {1101, "TakeOnceTopUpAwards"}, {1102, "GetAllOnceTopUpAwards"}, {1110, "GetNewcomerAwardList"},
    {1111, "TakeNewcomerAward"}, {1120, "GetVIPShopItems"}, {1121, "BuyVIPShopItem"},
    {1140, "GetCurrentFateInfo"}, {1141, "TakeFate"}, {1151, "UpgradeActorRank"}, {1152, "ReduceActorRank"},
    {1160, "TakeTreasureAwards"}, {1161, "GetTreasureAwardsList"}, {1170, "GemSaleList"},
    {1171, "BuyGemShopItem"}, {1180, "EquipEvolve"}, {1190, "TianYuanCollectStatus"},
    {1191, "TakeTianYuanCollectAward"}, {1200, "SelectSect"}, {1201, "ChangeSect"},
    {1202, "ChangeTempleMap"}, {1203, "ClearChangeTempleMapTime"}, {1204, "OtherTempleListInfo"},
    {1205, "GetSectShopItemList"}, {1206, "BuySectShopItem"}, {1207, "TakeSectTitleAward"},
    {1208, "TakeSectCreditAward"}, {1209, "GetSectRankInfo"}, {1210, "GetSectAllJobInfo"},
    {1211, "AttackTemple"}, {1213, "BuyTaoFaLing"}, {1214, "GetMapTempleCount"},
    {1215, "SectAttackReportList"}, {1216, "SectStrikeback"}, {1217, "TeamInfo"},
    {1218, "AttackTempleNeedRefresh"}, {1219, "SectStrikebackResult"}, {1220, "SectTempleReturnToBase"},
    {1221, "AlchemistStatus"}, {1222, "MakeAlchemist"}, {1223, "TakeBelieverRankAward"},
    {1224, "HasUnOpitionStatus"}, {1225, "TopUpGoodList"}, {1228, "CaptureHorseEvent"},
    {1238, "XianWangStatus"}, {1239, "XianWangBaoMing"}, {1240, "XianWangXiaZhu"}, {1241, "XianWangHistory"},
    {1242, ""}, {1243, ""}, {1244, ""}, {1245, "AreaWeakList"}, {1246, "OneDessembleEquip"},
    {1300, "ShareGameStatus"}, {1301, "ShareGameResult"},
};

// The words of the schema text, comments dropped; punctuation stands alone.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-') {
            // Dots and minus signs belong to the word, so a qualified type name or a negative enum
            // number arrives as one piece, while "id=1;" splits into id, =, 1 and ; even without
            // spaces.
            size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                       text[i] == '.' || text[i] == '-'))
                ++i;
            out.push_back(text.substr(start, i - start));
        } else if (c == '"') {
            size_t end = text.find('"', i + 1);
            // A quote that is not closed takes the rest of the text as its word, which leaves i at
            // the end and lets the loop finish.
            if (end == std::string::npos) end = text.size() - 1;
            out.push_back(text.substr(i, end + 1 - i));
            i = end + 1;
        } else {
            out.push_back(std::string(1, c));
            ++i;
        }
    }
    return out;
}

void putVarint(std::string& out, uint64_t value)
{
    out += wireVarint(value);
}

// Reads one varint at `at` and moves `at` past it. Fails when the input ends in the middle or when
// ten bytes pass without a last one; `at` has moved by then, so callers stop reading after a
// failure.
bool getVarint(const std::string& in, size_t& at, uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size()) return false;
        const uint8_t byte = static_cast<uint8_t>(in[at++]);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

// The low three bits of a field's key. A kind not listed here ends the reading in rawFields,
// because its length is not known there.
enum WireType { kVarint = 0, kFixed64 = 1, kDelimited = 2, kFixed32 = 5 };

// Whatever is not named here, including bool, the enums and the plain integers, travels as a
// varint. Messages must be flagged by the caller, since their type names are not scalar names.
WireType wireTypeOf(const std::string& type, bool isMessage)
{
    if (isMessage || type == "string" || type == "bytes") return kDelimited;
    if (type == "double" || type == "fixed64" || type == "sfixed64") return kFixed64;
    if (type == "float" || type == "fixed32" || type == "sfixed32") return kFixed32;
    return kVarint;
}

}  // namespace

const ReplySchema& ReplySchema::shared()
{
    // Built on the first call and kept for the life of the process, so the file is read once. A
    // file that cannot be opened gives an empty text and therefore a schema without messages.
    static const ReplySchema schema([] {
        std::ifstream in(marmot::test::sourceDir() + "/Classes/main/protocol/Morvane.proto");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }());
    return schema;
}

// Searches the words for "message NAME {" or "enum NAME {" and reads up to the first closing
// brace, so declarations are expected one after another and not inside each other. Words outside
// these blocks, such as package or option lines, are passed over.
ReplySchema::ReplySchema(const std::string& protoText)
{
    const std::vector<std::string> w = words(protoText);
    for (size_t i = 0; i + 2 < w.size(); ++i) {
        if ((w[i] != "message" && w[i] != "enum") || w[i + 2] != "{") continue;
        const bool isEnum = w[i] == "enum";
        const std::string name = w[i + 1];
        size_t j = i + 3;
        Message message;
        message.name = name;
        bool firstValue = true;
        while (j < w.size() && w[j] != "}") {
            if (isEnum) {
                // NAME = number ;
                if (j + 3 < w.size() && w[j + 1] == "=" && firstValue) {
                    // Only the first listed value is kept; encode writes it for fields of this
                    // enum, so a made body carries a number the enum declares.
                    m_enumFirst[name] = std::atoi(w[j + 2].c_str());
                    firstValue = false;
                }
                while (j < w.size() && w[j] != ";" && w[j] != "}") ++j;
                // Steps past the semicolon so that the next round starts on a name. A closing
                // brace is left in place, because the outer loop needs it to stop.
                if (j < w.size() && w[j] == ";") ++j;
                continue;
            }
            // label type name = number ;
            if (j + 5 < w.size() && w[j + 3] == "=" && w[j + 5] == ";") {
                // Six words make a field, as in "required int32 id = 1 ;": label at j, type at j +
                // 1, name at j + 2 and number at j + 4.
                Field field;
                field.label = w[j] == "required"   ? Field::Label::Required
                              : w[j] == "repeated" ? Field::Label::Repeated
                                                   : Field::Label::Optional;
                field.type = w[j + 1];
                field.name = w[j + 2];
                field.number = std::atoi(w[j + 4].c_str());
                message.fields.push_back(field);
                j += 6;
                continue;
            }
            // No field starts here, so the search moves on by one word and tries to match again.
            ++j;
        }
        if (!isEnum) {
            m_messages[name] = message;
            m_order.push_back(name);
        }
        // Resumes at the closing brace, which the loop's own increment then skips, so words inside
        // the block are not tried as declarations.
        i = j;
    }
}

// Null for a scalar or an enum as well as for an unknown name; encode and nestedOf rely on this to
// tell records from plain values. The pointer is borrowed from the schema's map, which does not
// change after construction.
const ReplySchema::Message* ReplySchema::message(const std::string& name) const
{
    const auto found = m_messages.find(name);
    return found == m_messages.end() ? nullptr : &found->second;
}

std::vector<ReplySchema::EnumField> ReplySchema::enumFields() const
{
    std::vector<EnumField> out;
    // Goes through m_order because the map would give the messages sorted by name.
    for (const std::string& name : m_order)
        for (const Field& field : m_messages.at(name).fields)
            if (isEnum(field.type)) out.push_back({name, field});
    return out;
}

// An id without a row and a row with an empty name give the same answer, so callers cannot tell
// them apart.
std::string ReplySchema::messageOfType(int typeId)
{
    for (const auto& row : kTypeMessages)
        if (row.id == typeId) return row.message;
    return std::string();
}

// The same seed gives the same body. The local copy of the seed is advanced by encode across the
// whole tree, so nested records continue the sequence instead of repeating it.
std::string ReplySchema::filled(const std::string& name, uint32_t seed) const
{
    const Message* found = message(name);
    return found ? encode(*found, true, seed, 0) : std::string();
}

std::string ReplySchema::requiredOnly(const std::string& name) const
{
    const Message* found = message(name);
    // A fixed start, so a message's required-only body is the same on each call.
    uint32_t seed = 1;
    return found ? encode(*found, false, seed, 0) : std::string();
}

// Writes the message's fields in schema order and calls itself for nested records, with the seed
// shared by reference. The top message is depth 0; optional and repeated fields are written at
// depths 0 to 2, and from depth 3 only required ones.
std::string ReplySchema::encode(const Message& message, bool optionals, uint32_t& seed, int depth) const
{
    std::string out;
    for (const Field& field : message.fields) {
        const bool required = field.label == Field::Label::Required;
        // Deep in the tree only what must be there, so a recursive schema ends.
        if (!required && (!optionals || depth >= 3)) continue;
        const Message* nested = this->message(field.type);
        // Required fields pass the check above at any depth, so a message that requires itself
        // would never end without this limit. A record at depth 8 is written without its nested
        // records, even required ones.
        if (nested && depth >= 8) continue;
        const int copies = field.label == Field::Label::Repeated ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const WireType wire = wireTypeOf(field.type, nested != nullptr);
            // Each copy of a repeated field gets a key of its own, the unpacked form. The key
            // holds the number above the three type bits: field 2 as a string is 2 * 8 + 2, or
            // 0x12.
            putVarint(out, (static_cast<uint64_t>(field.number) << 3) | wire);
            // One step of a linear congruential generator, taken for each value even where the
            // number goes unused. The result uses the upper half, as the low bits of such a
            // generator repeat quickly. Seed 1 becomes 1103527590, whose upper half is 16838, and
            // 16838 % 40 + 1 gives 39.
            seed = seed * 1103515245u + 12345u;
            const uint32_t small = (seed >> 16) % 40 + 1;
            if (nested) {
                // The record is built first because its length has to stand before its bytes.
                const std::string body = encode(*nested, optionals, seed, depth + 1);
                putVarint(out, body.size());
                out += body;
            } else if (wire == kDelimited) {
                // With 39 drawn, a field called title carries "title39", so a value found later
                // shows which field it came from.
                const std::string text = field.name + std::to_string(small);
                putVarint(out, text.size());
                out += text;
            } else if (wire == kFixed64 || wire == kFixed32) {
                const int bytes = wire == kFixed64 ? 8 : 4;
                if (field.type == "double") {
                    // Halves are exact in binary, so the value reads back without rounding: 39
                    // gives 19.5.
                    const double v = small * 0.5;
                    out.append(reinterpret_cast<const char*>(&v), sizeof v);
                } else if (field.type == "float") {
                    const float v = small * 0.5f;
                    out.append(reinterpret_cast<const char*>(&v), sizeof v);
                } else {
                    const uint64_t v = small;
                    // Copies the first four or eight bytes in memory, which are the low ones in
                    // wire order on a little-endian machine.
                    out.append(reinterpret_cast<const char*>(&v), static_cast<size_t>(bytes));
                }
            } else if (field.type == "bool") {
                putVarint(out, 1);
            } else if (isEnum(field.type)) {
                // Widened with its sign first, so a negative enum value takes the ten-byte form
                // that protocol buffers use for negative numbers.
                putVarint(out, static_cast<uint64_t>(static_cast<int64_t>(m_enumFirst.at(field.type))));
            } else {
                // Between 1 and 40, so it fits in one byte and is never zero, the value a reader
                // also sees for an absent number.
                putVarint(out, small);
            }
        }
    }
    return out;
}

namespace {

// The fields of a body in wire form, each with its number, wire type and
// value bytes (for a delimited field, what its length covers); reading stops
// where the body is not well formed.
struct RawField {
    int number = 0;
    int wireType = 0;
    std::string key;    // the key as it came
    std::string value;  // the value as it came (a delimited one without its length)
};

// The bytes 08 05 12 02 68 69 give field 1 with value 05 and field 2 with value 68 69. If the
// second length were 05, only field 1 would be returned, since the value would run past the end.
std::vector<RawField> rawFields(const std::string& body)
{
    std::vector<RawField> out;
    size_t at = 0;
    while (at < body.size()) {
        const size_t start = at;
        uint64_t key = 0;
        if (!getVarint(body, at, key)) break;
        RawField field;
        field.number = static_cast<int>(key >> 3);
        field.wireType = static_cast<int>(key & 7);
        field.key = body.substr(start, at - start);
        const size_t valueStart = at;
        uint64_t value = 0;
        switch (key & 7) {
        case kVarint:
            // The decoded number is not used; the call only moves `at` past the value, whose bytes
            // are copied unchanged below.
            if (!getVarint(body, at, value)) return out;
            break;
        case kFixed64:
            if (body.size() - at < 8) return out;
            at += 8;
            break;
        case kFixed32:
            if (body.size() - at < 4) return out;
            at += 4;
            break;
        case kDelimited:
            // Compares the length with what is left instead of adding it to `at`, because a huge
            // length could wrap the sum round and pass.
            if (!getVarint(body, at, value) || value > body.size() - at) return out;
            field.value = body.substr(at, static_cast<size_t>(value));
            at += static_cast<size_t>(value);
            out.push_back(field);
            // Skips the shared ending below, which would include the length bytes in the value.
            continue;
        default:
            return out;
        }
        field.value = body.substr(valueStart, at - valueStart);
        out.push_back(field);
    }
    return out;
}

// One field as it came, its value (delimited: its content) replaced.
void putField(std::string& out, const RawField& raw, const std::string& value)
{
    out += raw.key;
    // Written anew because an edit inside a nested record can change its size, and a stale length
    // would shift every field after it.
    if (raw.wireType == kDelimited) putVarint(out, value.size());
    out += value;
}

}  // namespace

// Strings and bytes arrive delimited too, but their type names are no messages, so the lookup
// gives null and callers copy them untouched. An undeclared number gives null as well.
const ReplySchema::Message* ReplySchema::nestedOf(const Message& message, int number, int wireType) const
{
    if (wireType != kDelimited) return nullptr;
    for (const Field& field : message.fields)
        if (field.number == number) return this->message(field.type);
    return nullptr;
}

// Rebuilds the body field by field, going down into records the schema knows. In a target record
// each occurrence of the field is replaced where it stands, and one is added at the end if there
// was none. `count` rises once per target record: one holding the field three times adds 1, not 3.
std::string ReplySchema::valueIn(const std::string& body, const Message& message, const Edit& edit, int& count,
                                 int depth) const
{
    std::string out;
    const bool target = message.name == edit.target;
    auto put = [&edit](std::string& to) {
        // The key is rewritten as a varint key even if the field is declared as something else, so
        // key and value agree and the fields after it stay readable. A negative value takes ten
        // bytes.
        putVarint(to, (static_cast<uint64_t>(edit.number) << 3) | kVarint);
        putVarint(to, static_cast<uint64_t>(edit.value));
    };
    bool seen = false;
    for (const RawField& raw : rawFields(body)) {
        if (target && raw.number == edit.number) {
            put(out);
            seen = true;
            continue;
        }
        // Past 32 levels a record is copied as it is, which bounds the recursion however deeply
        // the body is nested.
        const Message* nested = depth < 32 ? nestedOf(message, raw.number, raw.wireType) : nullptr;
        putField(out, raw, nested ? valueIn(raw.value, *nested, edit, count, depth + 1) : raw.value);
    }
    if (target) {
        if (!seen) put(out);
        ++count;
    }
    return out;
}

// With an unknown message name the body comes back whole and `changed` is 0. Otherwise the body is
// rebuilt from its readable fields, so a malformed tail is lost even when no target record was
// found.
std::string ReplySchema::withValue(const std::string& body, const std::string& name, const std::string& target,
                                   int number, int64_t value, int* changed) const
{
    int count = 0;
    const Message* top = message(name);
    const std::string out = top ? valueIn(body, *top, Edit{target, number, value}, count, 0) : body;
    if (changed) *changed = count;
    return out;
}

std::string ReplySchema::undeclaredIn(const std::string& body, const Message& message, int depth) const
{
    std::string out;
    for (const RawField& raw : rawFields(body)) {
        const Message* nested = depth < 32 ? nestedOf(message, raw.number, raw.wireType) : nullptr;
        putField(out, raw, nested ? undeclaredIn(raw.value, *nested, depth + 1) : raw.value);
    }
    // With 5 as the highest declared number, field 6 gets the number 7 and field 7 the text
    // "newer". A message that declares no fields gets fields 1 and 2.
    int highest = 0;
    for (const Field& field : message.fields) highest = std::max(highest, field.number);
    putVarint(out, (static_cast<uint64_t>(highest + 1) << 3) | kVarint);
    putVarint(out, 7);
    const std::string text = "newer";
    putVarint(out, (static_cast<uint64_t>(highest + 2) << 3) | kDelimited);
    putVarint(out, text.size());
    out += text;
    return out;
}

std::string ReplySchema::withUndeclared(const std::string& body, const std::string& name) const
{
    const Message* top = message(name);
    return top ? undeclaredIn(body, *top, 0) : body;
}

// Joining the pieces in order gives the readable body again, with each length in its shortest
// form. A nested record counts as one piece.
std::vector<WireField> splitWireFields(const std::string& body)
{
    std::vector<WireField> out;
    for (const RawField& raw : rawFields(body)) {
        WireField field;
        field.number = raw.number;
        putField(field.bytes, raw, raw.value);
        out.push_back(field);
    }
    return out;
}

std::string dropWireFields(const std::string& body, uint64_t dropMask)
{
    std::string out;
    const std::vector<WireField> fields = splitWireFields(body);
    // Bit 0 stands for the first field. A mask of 5 drops the fields at positions 0 and 2, then 64
    // and 66, and so on; 0 keeps each readable field.
    for (size_t i = 0; i < fields.size(); ++i)
        if (((dropMask >> (i % 64)) & 1) == 0) out += fields[i].bytes;
    return out;
}

}  // namespace test
}  // namespace marmot
