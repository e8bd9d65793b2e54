// The assembled schema against its agreed totals, counted from the schema
// text itself, and the enum validity tests of the generated code against the
// agreed valid sets.
#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/main/protocol/MorvaneSchema.h"

namespace P = Vx::Protocol;

namespace {

// One field line of a message. Options are only noted as present, not read, because the schema is
// expected to have none.
struct Field {
    std::string label, type, name;
    int number = 0;
    bool hasOptions = false;
};

// Names are kept twice on purpose: the vectors keep declaration order and repeats, the maps give
// access by name. A name declared twice makes the vector longer than the map, which TotalsMatch
// relies on.
struct Schema {
    std::string syntax, package, optimizeFor;
    std::vector<std::string> messageOrder;
    std::map<std::string, std::vector<Field>> messages;
    std::vector<std::string> enumOrder;
    std::map<std::string, std::vector<int>> enums;  // values in declaration order
    std::vector<std::string> problems;              // anything the flat schema must not hold
};

// Splits the text into words, quoted strings and single punctuation marks, dropping blanks and
// both kinds of comment. Each branch moves i forward, so the loop ends on malformed text too.
std::vector<std::string> tokenize(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // The cast matters because the character tests are undefined for negative values, which a
        // plain char can hold for bytes outside ASCII.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            // The search starts behind the opening mark, so the star in it cannot also close the
            // comment. A comment that is never closed swallows the rest of the text.
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == '"') {
            // The quotes stay part of the token, which is why FileSettings compares the syntax
            // with a quoted proto2. Without a closing quote the token runs to the end of the text.
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) end = text.size() - 1;
            out.push_back(text.substr(i, end - i + 1));
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-') {
            size_t j = i;
            // Dots and minus signs belong to a word, so "Vx.Protocol" and a negative enum value
            // each arrive as one token.
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_' ||
                                       text[j] == '.' || text[j] == '-'))
                ++j;
            out.push_back(text.substr(i, j - i));
            i = j;
        } else {
            out.push_back(std::string(1, c));
            ++i;
        }
    }
    return out;
}

// Walks the tokens once with a single index, and each branch leaves i at the start of the next
// statement. It knows only the flat form the schema should have; other statements are noted in
// problems and passed over, so that one run collects them all.
Schema parseSchema(const std::string& text)
{
    Schema s;
    std::vector<std::string> t = tokenize(text);
    size_t i = 0;
    // Looking ahead past the last token gives an empty string instead of reading outside the
    // vector. That string is static because the function returns a reference.
    auto at = [&](size_t k) -> const std::string& {
        static const std::string none;
        return k < t.size() ? t[k] : none;
    };
    // Moves just behind the next semicolon and pays no attention to braces, so it suits single
    // statements but not blocks. With no semicolon left, i ends beyond the tokens and the loops
    // stop.
    auto skipStatement = [&]() {
        while (i < t.size() && t[i] != ";") ++i;
        ++i;
    };
    while (i < t.size()) {
        const std::string& word = t[i];
        if (word == "syntax") {
            // The tokens are the keyword, "=" and the value, hence the offset of 2. A package has
            // no "=", so its name is at 1, and an option also has a name before the "=", so its
            // value is at 3.
            s.syntax = at(i + 2);
            skipStatement();
        } else if (word == "package") {
            s.package = at(i + 1);
            skipStatement();
        } else if (word == "option") {
            if (at(i + 1) == "optimize_for") s.optimizeFor = at(i + 3);
            skipStatement();
        } else if (word == "enum") {
            std::string name = at(i + 1);
            s.enumOrder.push_back(name);
            // Creates the entry even when the enum has no values. References into a std::map stay
            // valid while other entries are added.
            std::vector<int>& values = s.enums[name];
            i += 3;  // enum Name {
            while (i < t.size() && t[i] != "}") {
                // An entry reads NAME = 1 ; so the "=" must come right after the name. A line such
                // as an option inside the enum has another word there and is noted as a problem.
                if (at(i + 1) != "=") {
                    s.problems.push_back("odd enum entry in " + name + ": " + t[i]);
                    skipStatement();
                    continue;
                }
                values.push_back(std::stoi(at(i + 2)));
                // Anything but a semicolon after the number means options. The value is recorded
                // all the same.
                if (at(i + 3) != ";") s.problems.push_back("enum value options in " + name);
                skipStatement();
            }
            // Steps over the closing brace, which the loop above stops at.
            ++i;
        } else if (word == "message") {
            std::string name = at(i + 1);
            s.messageOrder.push_back(name);
            std::vector<Field>& fields = s.messages[name];
            i += 3;  // message Name {
            while (i < t.size() && t[i] != "}") {
                const std::string& label = t[i];
                // Fields carry one of these three labels in proto2, so nested types, oneof, map
                // fields and reserved ranges are caught by their first word.
                if (label != "required" && label != "optional" && label != "repeated") {
                    s.problems.push_back("not a plain field in " + name + ": " + label);
                    if (label == "message" || label == "enum" || label == "oneof") {
                        // Skip the nested block.
                        int depth = 0;
                        // A nested block has semicolons of its own, so its end is found by
                        // counting braces. The loop breaks on the brace that brings depth back to
                        // 0, and the step after it passes that brace.
                        while (i < t.size()) {
                            if (t[i] == "{") ++depth;
                            if (t[i] == "}" && --depth == 0) break;
                            ++i;
                        }
                        ++i;
                    } else {
                        skipStatement();
                    }
                    continue;
                }
                Field f;
                f.label = label;
                f.type = at(i + 1);
                f.name = at(i + 2);
                // For required int32 level = 3 ; the label is at offset 0, the type at 1, the name
                // at 2, "=" at 3 and the number at 4. Offset 5 is the semicolon, or "[" when
                // options follow.
                f.number = std::stoi(at(i + 4));
                f.hasOptions = at(i + 5) == "[";
                fields.push_back(f);
                skipStatement();
            }
            ++i;
        } else {
            // An import or extend statement ends up here.
            s.problems.push_back("unexpected top-level statement: " + word);
            skipStatement();
        }
    }
    return s;
}

// The file is read and parsed on first use, and the tests then share the one constant result. If
// it cannot be opened, the text is empty and so is the schema, which the checks on settings and
// totals report.
const Schema& schema()
{
    static const Schema s = [] {
        std::ifstream in(marmot::test::sourceDir() + "/Classes/main/protocol/Morvane.proto");
        std::stringstream text;
        text << in.rdbuf();
        return parseSchema(text.str());
    }();
    return s;
}

// Sorts a field's type into one of seven kinds. A type that is neither a listed scalar nor
// declared in the schema gets a kind of its own that carries its name, so it makes byKind larger
// than expected.
std::string kindOf(const Field& f, const Schema& s)
{
    static const std::set<std::string> scalars = {"int32", "int64", "bool", "string", "double"};
    if (scalars.count(f.type)) return f.type;
    if (s.enums.count(f.type)) return "enum";
    if (s.messages.count(f.type)) return "message";
    return "other:" + f.type;
}

// The first problem is printed only on failure, as gtest evaluates a streamed message just then;
// front() is therefore not called on an empty list.
TEST(MorvaneSchema, FileSettings)
{
    const Schema& s = schema();
    EXPECT_EQ(s.syntax, "\"proto2\"");
    EXPECT_EQ(s.package, "Vx.Protocol");
    EXPECT_EQ(s.optimizeFor, "LITE_RUNTIME");
    // Flat: no nested type, import, extension, oneof or field option
    // (so nothing packed and no explicit default).
    EXPECT_TRUE(s.problems.empty()) << s.problems.front();
    // Field options are not entered in problems while parsing, so they are looked for here, where
    // the message and field can be named.
    for (const auto& m : s.messages) {
        for (const Field& f : m.second) {
            EXPECT_FALSE(f.hasOptions) << m.first << "." << f.name;
        }
    }
}

TEST(MorvaneSchema, TotalsMatch)
{
    const Schema& s = schema();
    EXPECT_EQ(s.messageOrder.size(), 326u);
    EXPECT_EQ(s.messages.size(), 326u);  // names unique
    EXPECT_EQ(s.enumOrder.size(), 22u);

    // The three tallies check each other: 651 + 290 + 216 labels give the 1157 fields, the seven
    // kinds add up to the same number, and the repeated ones by kind add up to 216. When the
    // schema changes, the totals have to move together.
    std::map<std::string, int> byLabel, byKind, repeatedByKind;
    int total = 0, empty = 0, withSingularMessage = 0;
    for (const std::string& name : s.messageOrder) {
        const std::vector<Field>& fields = s.messages.at(name);
        if (fields.empty()) ++empty;
        std::set<int> numbers;
        bool singularMessage = false;
        for (const Field& f : fields) {
            ++total;
            ++byLabel[f.label];
            const std::string kind = kindOf(f, s);
            ++byKind[kind];
            if (f.label == "repeated") ++repeatedByKind[kind];
            // A flag and not a count, so a message with several such fields is counted once.
            if (kind == "message" && f.label != "repeated") singularMessage = true;
            // insert() reports false in second when the number is already in the set, which is how
            // a repeated field number shows up.
            EXPECT_TRUE(numbers.insert(f.number).second) << name << " repeats number " << f.number;
            EXPECT_GE(f.number, 1) << name << "." << f.name;
            EXPECT_LE(f.number, 150) << name << "." << f.name;
            // Only lower-case letters and digits are accepted, so an underscore in a field name
            // fails too.
            for (char c : f.name) {
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))
                    << name << "." << f.name;
            }
        }
        if (singularMessage) ++withSingularMessage;
    }
    EXPECT_EQ(total, 1157);
    EXPECT_EQ(byLabel["required"], 651);
    EXPECT_EQ(byLabel["optional"], 290);
    EXPECT_EQ(byLabel["repeated"], 216);
    EXPECT_EQ(byKind["int32"], 480);
    EXPECT_EQ(byKind["int64"], 205);
    EXPECT_EQ(byKind["bool"], 114);
    EXPECT_EQ(byKind["string"], 61);
    EXPECT_EQ(byKind["double"], 10);
    EXPECT_EQ(byKind["enum"], 29);
    EXPECT_EQ(byKind["message"], 258);
    // Reading a map with [] adds missing keys, and the seven expected kinds have all been read
    // above. The size can therefore differ only through an additional kind, so this check has to
    // come after them.
    EXPECT_EQ(byKind.size(), 7u) << "a field of another type";
    EXPECT_EQ(repeatedByKind["message"], 167);
    EXPECT_EQ(repeatedByKind["int64"], 26);
    EXPECT_EQ(repeatedByKind["bool"], 12);
    EXPECT_EQ(repeatedByKind["int32"], 8);
    EXPECT_EQ(repeatedByKind["string"], 2);
    EXPECT_EQ(repeatedByKind["enum"], 1);
    EXPECT_EQ(empty, 10);
    EXPECT_EQ(withSingularMessage, 83);
    EXPECT_EQ(s.messages.at("CharacterInfo").size(), 68u);
}

TEST(MorvaneSchema, MessageOrderAnchors)
{
    const std::vector<std::string>& order = schema().messageOrder;
    // Must hold before the anchors are used, since they index as far as entry 326 without a bounds
    // check.
    ASSERT_EQ(order.size(), 326u);
    // Position (from 1) of the first message of each block and the last one.
    const std::pair<int, const char*> anchors[] = {
        {1, "XianWangOther"}, {9, "XianWangHistory"}, {10, "GeneralError"}, {37, "UpdateBattlePower"},
        {38, "Npc"}, {83, "TransferLevel"}, {84, "BattleResult"}, {118, "SellMagicFragment"},
        {119, "CurrentHorses"}, {143, "CombineBudda"}, {144, "Mail"}, {201, "LevelUpJinshen"},
        {202, "JubaopenStatus"}, {248, "OtherPlayer"}, {249, "Ganwu"}, {326, "ShareGameResult"},
    };
    // The anchors come in pairs that join without a gap: one block ends at 9 and the next starts
    // at 10, and so on. A message added, removed or moved across a boundary shifts at least one of
    // them. Positions count from 1, hence the minus one.
    for (const auto& a : anchors) {
        EXPECT_EQ(order[a.first - 1], a.second) << "position " << a.first;
    }
    const std::set<std::string> fieldless = {"HeartBeat", "ExecutionError", "LiudaoNextDay", "ClearGhostLordCoolDown",
                                             "LevelUpTower", "LevelUpJinshen", "TaskFinished", "ChangeName",
                                             "TakeDownloadAward", "AttackTempleNeedRefresh"};
    for (const auto& m : schema().messages) {
        // Works in both directions: a listed message must have no fields and an unlisted one must
        // have some. A listed name missing from the schema would go unnoticed here, but the count
        // of 10 empty messages in TotalsMatch would then be off.
        EXPECT_EQ(m.second.empty(), fieldless.count(m.first) == 1) << m.first;
    }
}

// Both ends are included, so range(1, 5) holds five values.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// Appends without sorting, because the result is compared with the values in declaration order.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pairs the agreed values of one enum, in declaration order, with the generated function that
// tests them.
struct EnumCase {
    const char* name;
    std::vector<int> valid;
    std::function<bool(int)> isValid;
};

// Declared first is the smallest valid value, which unset fields read as.
TEST(MorvaneSchema, EnumerationsAndTheirValidityTests)
{
    // The order of the rows matters: row k is compared with the k-th enum declared in the schema.
    const EnumCase cases[] = {
        {"XianWangStatusType", range(1, 5), P::XianWangStatusType_IsValid},
        {"AlertType", {1}, P::AlertType_IsValid},
        {"ExpType", range(1, 4), P::ExpType_IsValid},
        {"SkipBattleType", range(0, 2), P::SkipBattleType_IsValid},
        {"MailStatus", range(0, 2), P::MailStatus_IsValid},
        {"SpeakChannel", range(1, 4), P::SpeakChannel_IsValid},
        {"SendGhostResultError", range(0, 2), P::SendGhostResultError_IsValid},
        {"UseActivationCodeResult", range(0, 4), P::UseActivationCodeResult_IsValid},
        {"ArenaOpponentStatus", range(0, 3), P::ArenaOpponentStatus_IsValid},
        {"MagicPart", range(0, 3), P::MagicPart_IsValid},
        {"BookPart", range(0, 7), P::BookPart_IsValid},
        {"MagicCategory", range(1, 3), P::MagicCategory_IsValid},
        {"BuffType", range(0, 3), P::BuffType_IsValid},
        {"BattleType", range(0, 8), P::BattleType_IsValid},
        {"LoginError", range(0, 2), P::LoginError_IsValid},
        {"CreateAccountError", range(0, 3), P::CreateAccountError_IsValid},
        {"BattleActionType", range(0, 7), P::BattleActionType_IsValid},
        {"ProtoError", join(join({0, 1}, range(11, 15)), range(21, 24)), P::ProtoError_IsValid},
        {"EntityType", join({0, 2, 3, 5, 6, 7, 8, 10, 12}, range(101, 110)), P::EntityType_IsValid},
        {"MailType", range(0, 9), P::MailType_IsValid},
        {"FriendGroup", range(0, 3), P::FriendGroup_IsValid},
        {"ShareGameStatusType", range(1, 3), P::ShareGameStatusType_IsValid},
    };
    const Schema& s = schema();
    // The loop uses one index for both sequences, so they must be of equal length first.
    ASSERT_EQ(s.enumOrder.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const EnumCase& c = cases[k];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.enumOrder[k], c.name);
        // Stops the test before at() would throw on an enum that is missing.
        ASSERT_EQ(s.enums.count(c.name), 1u);
        // Compares vectors, so the order of declaration counts as well as the values.
        EXPECT_EQ(s.enums.at(c.name), c.valid);
        const std::set<int> valid(c.valid.begin(), c.valid.end());
        // The range goes past the highest agreed value, 110, on purpose and also covers the gaps:
        // 2 to 10 and 16 to 20 must be refused for ProtoError, and 1, 4, 9 and 11 for EntityType.
        for (int v = -2; v <= 130; ++v) {
            EXPECT_EQ(c.isValid(v), valid.count(v) == 1) << v;
        }
        // This is the smallest int, written as a difference because its magnitude does not fit an
        // int literal. Together with the largest int it checks both ends of the type.
        EXPECT_FALSE(c.isValid(-1 - 0x7fffffff));
        EXPECT_FALSE(c.isValid(0x7fffffff));
    }
}

// Enum fields hold the enum types their readers expect, with the labels the
// server sends them under.
TEST(MorvaneSchema, EnumFields)
{
    // Each entry reads message.field, number, label and type, in exactly the form built below.
    // There are 29 of them, matching the enum fields counted in TotalsMatch.
    const std::vector<std::string> expected = {
        "XianWangStatus.type 1 required XianWangStatusType",  "Alert.type 1 required AlertType",
        "NpcExpAward.type 11 required ExpType",                "BattleResult.skiptype 24 optional SkipBattleType",
        "Mail.status 6 required MailStatus",                   "Speak.channel 5 required SpeakChannel",
        "SendGhostResult.error 1 required SendGhostResultError",
        "UseActivationCode.result 1 required UseActivationCodeResult",
        "Others.status 11 optional ArenaOpponentStatus",       "Magic.equippart 6 required MagicPart",
        "EquipMagic.equippart 8 required MagicPart",           "Book.equippart 7 required BookPart",
        "EquipBook.equippart 8 required BookPart",             "Magic.category 4 required MagicCategory",
        "LiudaoBuff.three 1 required BuffType",                "LiudaoBuff.fifteen 2 required BuffType",
        "LiudaoBuff.thirty 3 required BuffType",               "BattleResult.battletype 7 required BattleType",
        "Login.error 3 optional LoginError",                   "CreateCharacterResult.error 101 optional CreateAccountError",
        "BattleActionResult.action 3 required BattleActionType", "GeneralError.error 1 required ProtoError",
        "Entity.entitytype 2 required EntityType",             "Award.entitytype 32 required EntityType",
        "TopUpAward.entitytypelist 3 repeated EntityType",     "Mail.type 7 required MailType",
        "Others.friendtype 12 optional FriendGroup",           "ShareGameStatus.canshare 1 required ShareGameStatusType",
        "ShareGameResult.canshare 1 required ShareGameStatusType",
    };
    const Schema& s = schema();
    // A set, because the map hands out messages by name and not in schema order. Comparing whole
    // sets finds a missing field as well as one too many.
    std::set<std::string> found;
    for (const auto& m : s.messages) {
        for (const Field& f : m.second) {
            if (s.enums.count(f.type)) {
                found.insert(m.first + "." + f.name + " " + std::to_string(f.number) + " " + f.label + " " + f.type);
            }
        }
    }
    EXPECT_EQ(found, std::set<std::string>(expected.begin(), expected.end()));
}

TEST(MorvaneSchema, SetupRunsBeforeMainAndOnce)
{
    // Has to come before the explicit call below, or it would not show that setup had already
    // happened by itself.
    EXPECT_TRUE(P::MorvaneSchema::isSetUp());
    // Called a second time to show that repeating it does no harm.
    P::MorvaneSchema::setup();
    EXPECT_TRUE(P::MorvaneSchema::isSetUp());
    EXPECT_GE(P::MorvaneSchema::generatedVersion(), P::MorvaneSchema::minimumRuntimeVersion());
    // The default instances are there and empty.
    EXPECT_EQ(P::GeneralError::default_instance().ByteSizeLong(), 0u);
    // The default instance has its optional fields unset, so the presence test must say no.
    EXPECT_FALSE(P::Login::default_instance().has_character());
}

}  // namespace
