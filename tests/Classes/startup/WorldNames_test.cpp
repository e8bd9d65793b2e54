// Names and lines by the client's rules, through the run program's world on
// the raw wire: a hero's name the creation screen could not send (a control,
// format or special character, wider than six Chinese characters) is
// answered 2 ("NameContainsSpecialCharacter") and makes nothing, while the
// names the screen sends are taken; a rename past the dialog's rules is
// refused in the dialog's words; a chat line or a mail past the client's
// inputs is refused and heard by nobody; and a hero's name planted in the
// store past every rule sets his row aside, as any value out of range does.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"

namespace {

namespace fs = std::filesystem;
namespace P = Vx::Protocol;
using marmot::test::commandFrame;
using marmot::test::Folder;
using marmot::test::intAt;
using marmot::test::kGeneralErrorFrame;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::onStore;
using marmot::test::storeValue;
using marmot::test::WireLine;
using marmot::test::WorldProcess;

constexpr int kSendMailFrame = 22;
constexpr int kMailReceivedFrame = 24;
constexpr int kSpeakFrame = 30;
constexpr int kFriendsFrame = 26;
constexpr int kChangeNameFrame = 421;

// A game connection that keeps every frame it read, in order.
class NamesLine : public WireLine {
public:
    using WireLine::WireLine;
    bool send(const std::string& line)
    {
        const std::string frame = commandFrame(line);
        return ::write(m_fd, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
    }
    // The frames that came up to the first of `typeId` not read yet, that
    // one last; empty after the fault wait.
    std::vector<std::pair<int, std::string>> upTo(int typeId)
    {
        const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
        for (;;) {
            while (m_pending.size() >= 20 && m_pending.size() >= 20 + static_cast<size_t>(intAt(m_pending, 8))) {
                m_frames.emplace_back(intAt(m_pending, 4), m_pending.substr(20, static_cast<size_t>(intAt(m_pending, 8))));
                m_pending.erase(0, 20 + static_cast<size_t>(intAt(m_pending, 8)));
            }
            for (size_t i = 0; i < m_frames.size(); ++i) {
                if (m_frames[i].first != typeId) continue;
                std::vector<std::pair<int, std::string>> read(m_frames.begin(), m_frames.begin() + i + 1);
                m_frames.erase(m_frames.begin(), m_frames.begin() + i + 1);
                return read;
            }
            if (!marmot::test::readInto(m_fd, m_pending, end)) return {};
        }
    }
    std::string body(int typeId)
    {
        const auto read = upTo(typeId);
        return read.empty() ? std::string() : read.back().second;
    }
    // The words of the next error reply.
    std::string refusal()
    {
        P::GeneralError error;
        return error.ParseFromString(body(kGeneralErrorFrame)) ? error.message() : "(no error reply)";
    }

private:
    std::string m_pending;
    std::vector<std::pair<int, std::string>> m_frames;
};

std::string loginOf(const std::string& account, const std::string& token)
{
    return "{\"Command\":\"PlatformLogin\",\"Account\":\"" + account + "\",\"Password\":\"" + token + "\"}";
}

// Accounts "player1" … with tokens of their own, none with a hero yet.
std::string tokenOf(int player)
{
    std::string token = std::to_string(player);
    return std::string(32 - token.size(), '7') + token;
}

// The run program on a store that holds the demo world (its account signs
// in with kToken) and `players` more accounts, its game port picked freely.
std::vector<std::string> worldWithPlayers(const fs::path& store, int players)
{
    standin::WorldState seed = standin::WorldState::demo();
    seed.account("demo")->token = marmot::test::kToken;
    for (int i = 1; i <= players; ++i) seed.accounts.push_back({"player" + std::to_string(i), "", tokenOf(i), false, 0});
    standin::WorldStore books(store.string(), nullptr);
    if (books.open(seed) != standin::WorldStore::Opened::Fresh) return {};
    const std::string resources = marmot::test::stagedResourceDir();
    const std::string program = fs::path(resources).parent_path() / "tools/standin-server/standin-server";
    return {program, "--port", "0", "--bundle", resources, "--store", store.string()};
}

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// What a creation was answered: its error (0 for none), -1 for no answer.
int creationAnswer(NamesLine& line, const std::string& name)
{
    line.send("1 CreateCharacter " + name + " 10901");
    P::CreateCharacterResult result;
    const auto read = line.upTo(kHeroMadeFrame);
    if (read.empty() || !result.ParseFromString(read.back().second)) return -1;
    return result.has_error() ? result.error() : 0;
}

// A name the creation screen could not have sent is answered 2 and makes
// nothing: the account then makes its one hero under a name the screen
// sends. The names the screens send are taken, each by an account of its
// own: six Chinese characters (the screen's reference, as wide as it takes),
// Latin letters and digits, a random name of the name tables, and narrow
// letters as many as fit the width.
TEST(WorldNames, ANameTheCreationScreenCouldNotSendIsAnswered2AndMakesNothing)
{
    Folder folder("world-names-creation");
    const std::vector<std::string> taken = {"拓拔野与姑射", "Alexander7", "欧阳念慈", repeated("i", 23)};
    const std::vector<std::string> argv = worldWithPlayers(folder.path / "standin-world.store", taken.size());
    ASSERT_FALSE(argv.empty());
    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int port = world.portAfter("listening on 127.0.0.1:");

    NamesLine line(port);
    ASSERT_TRUE(line.open());
    line.send(loginOf("demo", marmot::test::kToken));
    ASSERT_FALSE(line.upTo(kLoginFrame).empty());
    const struct {
        const char* what;
        std::string name;
    } refused[] = {
        {"quotes, brackets and a comment", "x');_DROP_TABLE_heroes;--"},
        {"a NUL", std::string("守\0夜", 4)},
        {"a right-to-left override", "\u202E守夜人"},
        {"a format's signs", "%s%n"},
        {"200 letters", repeated("a", 200)},
        {"seven Chinese characters", "拓拔野与姑射人"},
        {"narrow letters past the width", repeated("l", 25)},
        {"a filler that shows as nothing", "\u3164"},
        {"a zero-width joiner", "守\u200D夜"},
        {"a full-width space", "守\u3000夜"},
        {"bytes that are no UTF-8", "\xC0\xAF\xFF"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(creationAnswer(line, c.name), 2);
    }
    EXPECT_EQ(creationAnswer(line, "守夜人"), 0) << "a refused name made a hero";

    for (size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(taken[i]);
        NamesLine player(port);
        ASSERT_TRUE(player.open());
        player.send(loginOf("player" + std::to_string(i + 1), tokenOf(static_cast<int>(i + 1))));
        ASSERT_FALSE(player.upTo(kLoginFrame).empty());
        EXPECT_EQ(creationAnswer(player, taken[i]), 0);
    }
    ASSERT_TRUE(world.end(SIGTERM));
    EXPECT_EQ(world.count("hero created: "), 1 + taken.size()) << world.said();
    EXPECT_EQ(world.count("hero creation refused ("), std::size(refused)) << world.said();
    // A refused name is told by its size, never as it was sent.
    EXPECT_EQ(world.count("hero creation refused (a character no name takes): a name of ") +
                  world.count("hero creation refused (wider than six Chinese characters): a name of "),
              std::size(refused))
        << world.said();
    EXPECT_EQ(storeValue(folder.path / "standin-world.store", "SELECT count(*) FROM heroes"),
              std::to_string(1 + taken.size()));
}

// A chat line past the chat's 76 UTF-16 units is refused in words and comes
// back to nobody (a line within them is refused only for the speaker's
// level); a mail past the composer's 64 bytes, or its title past 99, is
// refused as a mail that reaches nobody, and one within them arrives; a
// rename past the rename dialog's rules is refused in its words and changes
// nothing, and one within them renames the hero.
TEST(WorldNames, RenamesChatLinesAndMailsPastTheClientsInputsAreRefusedInWords)
{
    Folder folder("world-names-lines");
    const std::vector<std::string> argv = worldWithPlayers(folder.path / "standin-world.store", 0);
    ASSERT_FALSE(argv.empty());
    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    NamesLine line(world.portAfter("listening on 127.0.0.1:"));
    ASSERT_TRUE(line.open());
    line.send(loginOf("demo", marmot::test::kToken));
    ASSERT_FALSE(line.upTo(kLoginFrame).empty());
    ASSERT_EQ(creationAnswer(line, "守夜人"), 0);
    // What a new hero hears: the chat so far.
    line.send("2 GetFriends");
    ASSERT_FALSE(line.upTo(kFriendsFrame).empty());

    const char* const lineTooLong = "聊天内容过长，最多为76个字。";
    const char* const levelWords = "等级达到35级或VIP等级达到13级，才能发言";
    const struct {
        const char* what;
        std::string text;
        const char* said;
    } lines[] = {
        {"20,000 characters", repeated("喊", 20000), lineTooLong},
        {"77 characters", repeated("a", 77), lineTooLong},
        {"39 characters of two units", repeated("\U0001F600", 39), lineTooLong},
        {"76 characters", repeated("喊", 76), levelWords},
        {"38 characters of two units", repeated("\U0001F600", 38), levelWords},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.what);
        line.send("3 Speak " + c.text);
        line.send("4 GetFriends");
        const auto read = line.upTo(kFriendsFrame);
        ASSERT_FALSE(read.empty());
        std::string said = "(no error reply)";
        for (const auto& frame : read) {
            EXPECT_NE(frame.first, kSpeakFrame) << "the line was heard";
            P::GeneralError error;
            if (frame.first == kGeneralErrorFrame && error.ParseFromString(frame.second)) said = error.message();
        }
        EXPECT_EQ(said, c.said);
    }

    const struct {
        const char* what;
        std::string title;
        std::string text;
        bool sent;
    } mails[] = {
        {"a text of 20,000 bytes", "信", repeated("a", 20000), false},
        {"a text of 65 bytes", "信", repeated("a", 65), false},
        {"a title of 100 bytes", repeated("t", 100), "hello", false},
        {"a text of 64 bytes and a title of 99", repeated("t", 99), repeated("a", 64), true},
    };
    for (const auto& c : mails) {
        SCOPED_TRACE(c.what);
        line.send("5 SendMail 守夜人 " + c.title + " " + c.text);
        line.send("6 GetFriends");
        const auto read = line.upTo(kFriendsFrame);
        ASSERT_FALSE(read.empty());
        bool sent = false;
        bool received = false;
        for (const auto& frame : read) {
            P::SendMail result;
            if (frame.first == kSendMailFrame && result.ParseFromString(frame.second)) sent = result.success();
            received = received || frame.first == kMailReceivedFrame;
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(received, c.sent);
    }

    // The renames last: the mails above are addressed to the hero's name.
    const char* const special = "名字中不能含有特殊字符";
    const char* const tooLong = "名字过长，最多为6个汉字。";
    const struct {
        const char* what;
        std::string name;
        const char* said;  // nullptr: renamed
    } renames[] = {
        {"3,000 Chinese characters", repeated("云", 3000), tooLong},
        {"seven Chinese characters (21 bytes)", "拓拔野与姑射人", tooLong},
        {"19 letters", repeated("a", 19), tooLong},
        {"a space", "白 云", special},
        {"a NUL", std::string("白\0云", 7), special},
        {"a right-to-left override", "\u202E白云", special},
        {"a format's signs", "%s%n", special},
        {"six Chinese characters", "拓拔野与姑射", nullptr},
        // Within the rules too, refused only for its price: the new hero's
        // ingots paid for one rename.
        {"18 letters", repeated("a", 18), "元宝不足"},
    };
    for (const auto& c : renames) {
        SCOPED_TRACE(c.what);
        line.send("7 ChangeName " + c.name);
        line.send("8 GetFriends");
        const auto read = line.upTo(kFriendsFrame);
        ASSERT_FALSE(read.empty());
        std::string said;
        bool renamed = false;
        for (const auto& frame : read) {
            P::GeneralError error;
            if (frame.first == kGeneralErrorFrame && error.ParseFromString(frame.second)) said = error.message();
            renamed = renamed || frame.first == kChangeNameFrame;
        }
        EXPECT_EQ(said, c.said ? c.said : "");
        EXPECT_EQ(renamed, c.said == nullptr);
    }

    // The hero bears the last name he was given, none refused.
    NamesLine again(world.portAfter("listening on 127.0.0.1:"));
    ASSERT_TRUE(again.open());
    again.send(loginOf("demo", marmot::test::kToken));
    P::Login login;
    ASSERT_TRUE(login.ParseFromString(again.body(kLoginFrame)));
    EXPECT_EQ(login.character().name(), "拓拔野与姑射");
    ASSERT_TRUE(world.end(SIGTERM));
    // A refused name is told by its size.
    EXPECT_EQ(world.count("rename refused: a name of 9000 bytes"), 1u) << world.said().substr(0, 4000);
}

// A hero's name of 30 MB planted in the store is a value out of range: his
// row is set aside when he signs in, as any such row is, and his account is
// answered in the words for an account that cannot play, at once and in a
// few bytes, never with a login answer past the answers' bound.
TEST(WorldNames, AHeroNamePlantedInTheStorePastTheRulesSetsHisRowAside)
{
    Folder folder("world-names-planted");
    const fs::path store = folder.path / "standin-world.store";
    const std::vector<std::string> argv = worldWithPlayers(store, 0);
    ASSERT_FALSE(argv.empty());
    {
        WorldProcess world(argv);
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        NamesLine line(world.portAfter("listening on 127.0.0.1:"));
        ASSERT_TRUE(line.open());
        line.send(loginOf("demo", marmot::test::kToken));
        ASSERT_FALSE(line.upTo(kLoginFrame).empty());
        ASSERT_EQ(creationAnswer(line, "守夜人"), 0);
        ASSERT_TRUE(world.end(SIGTERM));
    }
    // 30 MB: 10,485,760 characters of three bytes.
    const std::string planted = "replace(hex(zeroblob(10485760)), '00', '名')";
    ASSERT_EQ(onStore(store, "UPDATE heroes SET name = " + planted + ", body = json_set(body, '$.name', " + planted + ")"),
              "");
    ASSERT_EQ(storeValue(store, "SELECT length(CAST(name AS BLOB)) FROM heroes"), "31457280");

    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    NamesLine line(world.portAfter("listening on 127.0.0.1:"));
    ASSERT_TRUE(line.open());
    line.send(loginOf("demo", marmot::test::kToken));
    const auto read = line.upTo(kLoginFrame);
    ASSERT_FALSE(read.empty()) << world.said();
    EXPECT_LT(read.back().second.size(), 1000u);
    P::Login login;
    ASSERT_TRUE(login.ParseFromString(read.back().second));
    EXPECT_EQ(login.errormessage(), "您的账号已被冻结，如有疑问请联系客服");
    EXPECT_FALSE(login.has_character());
    ASSERT_TRUE(world.end(SIGTERM));
    EXPECT_EQ(world.count("cannot be read (name is not a name a hero could be given (31457280 bytes"), 1u)
        << world.said().substr(0, 4000);
    EXPECT_EQ(storeValue(store, "SELECT count(*) FROM heroes WHERE aside IS NOT NULL"), "1");
}

}  // namespace
