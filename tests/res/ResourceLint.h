#pragma once
// What the resource tests share: the staged resource folder of this build,
// the lint lists (tests/res/lint/*.lint, one per feature) and readers of the
// staged files through the game's own readers.
//
// A lint list names what a feature's code asks of the resources, one request
// per line, "#" starting a comment (res/README.md lists the kinds):
//   word Close Confirm
//   frame bg_020.png bg_020_f.png
//   file image/ui/loading.png
//   table XNpc.csv id name quality
//   ref XLevel.csv:stance1 XNpc.csv:id XMonster.csv:id
//   unique XNpc.csv:id
//   same XLevel.csv:groupID:groupName XScene.csv:id:name
//   awards XLevel.csv:clearanceAwardString
//   listref SoulFrom.dat XNpc.csv:id XLevel.csv:id =chou
//   codeframes XNpc.csv:code _b.png
//   codefiles XNpc.csv:code image/element/character/renwu/ _a.png
//   format tenChallenge s d
//   layout MessageBox root=MessageBox members=m_pText selectors=onOk
//   effect eft_jiemian_chouka
//   sound music/music_temporary/click.mp3

#include <map>
#include <set>
#include <string>
#include <vector>

namespace marmot {
namespace test {

struct LintLine {
    std::string where;  // "file.lint:line"
    std::string kind;
    std::vector<std::string> words;
};

// <build>/res and tests/res/lint.
std::string stagedResources();
std::string lintFolder();

// Every line of every lint list, lists in name order.
std::vector<LintLine> readLintLines();
std::vector<LintLine> lintLinesOf(const std::string& kind);

// While it lives, the engine's file services read the staged resources as
// the bundle (and a fresh temporary folder as the writable one).
class StagedResources {
public:
    StagedResources();
    ~StagedResources();
    StagedResources(const StagedResources&) = delete;
    StagedResources& operator=(const StagedResources&) = delete;

private:
    std::string m_data;
};

// A CSV table read through the game's table reader, every header column of
// every row; false with the reason when it cannot be opened.
struct Table {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    bool has(const std::string& column) const;
};
bool readTable(const std::string& name, Table& out, std::string& error);

// Every file below the staged folder, relative paths.
std::vector<std::string> stagedFiles();
// Frame names of every sprite sheet (a property list with "frames") staged.
std::set<std::string> stagedFrameNames();
// The entries of "Words" of config/word.dat, read with the engine's plist reader.
bool readWords(std::map<std::string, std::string>& words, std::string& error);

// "a,b,c" -> {"a", "b", "c"} (empty pieces dropped).
std::vector<std::string> splitList(const std::string& text, char separator);

} // namespace test
} // namespace marmot
