// The resource lint's look at the code: every figure a label shows goes
// through the shared helpers (UIHelper::shownFigure, levelText, getShownNum,
// getNumberOfLabel), which keep a figure the server sends out of range from
// showing as "Lv.-3", "+-5" or a negative price. The check reads the game's
// code line by line for the ways a figure reached a label by hand: a level
// joined to "Lv." or formatted with "%d", a "+" joined to a figure, a number
// made text straight into a label, and a record's figure handed to a label
// as it is. It is a grep: a figure carried in a variable first is not seen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace marmot {
namespace test {
namespace {

namespace fs = std::filesystem;

struct Rule {
    const char* what;
    std::regex pattern;
};

const std::vector<Rule>& rules()
{
    static const std::vector<Rule> all = {
        {"a level joined to \"Lv.\" by hand (UIHelper::levelText)",
         std::regex(R"re((Lv|LV)\.?"\s*\+(?!\s*(UIHelper::)?(levelText|shownFigure)\())re")},
        {"a level formatted with %d after \"Lv.\" (UIHelper::levelText, or shownFigure as %s)",
         std::regex(R"re((Lv|LV)\.?%(l|ll)?d)re")},
        {"a \"+\" joined to a figure by hand (\"+\" + UIHelper::shownFigure)",
         std::regex(R"re("\+"\s*\+(?!\s*(UIHelper::)?shownFigure\())re")},
        {"a number made text straight into a label (UIHelper::shownFigure)",
         std::regex(R"re(setString\(\s*\(?\s*(std::to_string|decimal|dec|itostr)\()re")},
        {"a record's figure handed to a label as it is (UIHelper::shownFigure)",
         std::regex(R"re(setString\(\s*[A-Za-z_][\w]*(->|\.)(coin|exp|level|count|dollar|price|rank|merit|magic|)re"
                    R"re(vipExp|vipLevel|[a-z]\w*Count|[a-z]\w*Exp)\.c_str\(\)\s*\))re")},
    };
    return all;
}

// The helpers themselves build the texts the rules look for.
bool isHelper(const fs::path& path)
{
    return path.filename() == "UIHelperNumbers.cpp";
}

}  // namespace

TEST(CodeFigures, EveryFigureALabelShowsGoesThroughTheSharedHelpers)
{
    std::vector<std::string> faults;
    int files = 0;
    const fs::path classes = fs::path(sourceDir()) / "Classes";
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        if (entry.path().extension() != ".cpp" || isHelper(entry.path())) continue;
        if (entry.path().string().find("/protocol/") != std::string::npos) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        const std::string where = fs::relative(entry.path(), sourceDir()).string();
        while (std::getline(in, line)) {
            ++number;
            const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
            if (trimmed.rfind("//", 0) == 0) continue;
            for (const Rule& rule : rules()) {
                if (!std::regex_search(line, rule.pattern)) continue;
                faults.push_back(where + ":" + std::to_string(number) + ": " + rule.what + "\n    " + trimmed);
            }
        }
    }
    EXPECT_GT(files, 300) << "the game's code was not found";
    std::string report;
    for (const std::string& fault : faults) report += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " labels take a figure by hand:\n" << report;
}

// The rules on lines that show each fault and on their mended forms.
TEST(CodeFigures, TheRulesTellAFigureByHandFromOneThroughTheHelpers)
{
    const struct {
        const char* line;
        bool fault;
    } cases[] = {
        {R"(levelLabel->setString(("      Lv." + level).c_str());)", true},
        {R"(levelLabel->setString(("      " + UIHelper::levelText(level)).c_str());)", false},
        {R"(std::snprintf(range, sizeof range, "LV%d~%d", config.minlevel(), config.maxlevel());)", true},
        {R"(std::snprintf(range, sizeof range, "LV%s~%s", low.c_str(), high.c_str());)", false},
        {R"(m_magicAdd->setString(("+" + horse->magic).c_str());)", true},
        {R"(m_magicAdd->setString(("+" + UIHelper::shownFigure(horse->magic)).c_str());)", false},
        {R"(m_dollar->setString(std::to_string(state->getTreasureBowlCoin()).c_str());)", true},
        {R"(m_dollar->setString(UIHelper::shownFigure(std::to_string(state->getTreasureBowlCoin())).c_str());)", false},
        {R"(if (coin) coin->setString(record->coin.c_str());)", true},
        {R"(if (coin) coin->setString(UIHelper::shownFigure(record->coin).c_str());)", false},
        {R"(m_lSaleCount->setString(entry->saleremainingCount.c_str());)", true},
        {R"(name->setString(companion->name.c_str());)", false},
    };
    for (const auto& c : cases) {
        bool matched = false;
        for (const Rule& rule : rules()) matched = matched || std::regex_search(std::string(c.line), rule.pattern);
        EXPECT_EQ(matched, c.fault) << c.line;
    }
}

}  // namespace test
}  // namespace marmot
