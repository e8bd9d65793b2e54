// The resource lint's look at the code: every sprite sheet and every picture
// or frame the game's code names by a literal is in the bundle, and no frame
// name belongs to two sheets (a screen that lets go of its sheet takes the
// frames of that name from every other screen: the arena's award rows lost
// their buttons after the shop closed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "marmot/support/MMPlistReader.h"
#include "tests/res/ResourceLint.h"
#include "tests/support/TestPaths.h"

namespace marmot {
namespace test {
namespace {

namespace fs = std::filesystem;

// Literals of the code that look like resources but are not the bundle's.
const std::map<std::string, std::string> kNotBundle = {
    {"Info.plist", "the bundle's identity, read as a property list, not a sprite sheet"},
    {"close.png", "a promotion's close button, in the promotion's downloaded folder, not the bundle"},
    {"image/ui/xianyou/disable/cardInfo_allBg.jpg",
     "the battle lets go of this texture when it ends, as its design says; no screen of this game loads it, and "
     "letting go of a texture not loaded does nothing"},
};

struct Named {
    std::string where;  // "Classes/….cpp:line"
    std::string name;
};

// Every literal "….png", "….jpg" and "….plist" in the game's code. A literal
// beginning with "_" is a suffix put after a code ("_b.png"), not a name.
std::vector<Named> namedByCode()
{
    std::vector<Named> out;
    const std::regex literal(R"re("([A-Za-z0-9_./-]+\.(?:png|jpg|plist))")re");
    const fs::path classes = fs::path(sourceDir()) / "Classes";
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                const std::string name = (*it)[1];
                if (name[0] == '_' || kNotBundle.count(name)) continue;
                out.push_back({fs::relative(entry.path(), sourceDir()).string() + ":" + std::to_string(number), name});
            }
        }
    }
    return out;
}

// Sheet (relative path) -> its frame names, for every staged sheet.
std::map<std::string, std::set<std::string>> stagedSheets()
{
    std::map<std::string, std::set<std::string>> sheets;
    for (const std::string& file : stagedFiles()) {
        if (fs::path(file).extension() != ".plist") continue;
        std::ifstream in(stagedResources() + "/" + file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        MMPlistValue root;
        if (!MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), root)) continue;
        const MMPlistValue* frames = root.find("frames");
        if (frames == nullptr) continue;
        for (const auto& frame : frames->dict) sheets[file].insert(frame.first);
    }
    return sheets;
}

TEST(CodeResources, SheetsAndPicturesTheCodeNamesAreInTheBundle)
{
    const std::vector<std::string> files = stagedFiles();
    const std::set<std::string> staged(files.begin(), files.end());
    // A bare file name is found through a search path or a folder the code
    // puts before it.
    std::set<std::string> baseNames;
    for (const std::string& file : files) baseNames.insert(fs::path(file).filename().string());
    const std::set<std::string> frames = stagedFrameNames();
    const std::vector<Named> named = namedByCode();
    ASSERT_FALSE(named.empty());
    for (const Named& n : named) {
        const bool bare = n.name.find('/') == std::string::npos;
        if (fs::path(n.name).extension() == ".plist") {
            EXPECT_TRUE(staged.count(n.name) || (bare && baseNames.count(n.name)))
                << n.where << ": the sheet " << n.name << " is not in the bundle";
            continue;
        }
        // A picture: a frame of some sheet, or a file of its own.
        EXPECT_TRUE(frames.count(n.name) || staged.count(n.name) || (bare && baseNames.count(n.name)))
            << n.where << ": no sheet has the frame, and no file is, " << n.name;
    }
}

TEST(CodeResources, EveryFrameNameBelongsToOneSheet)
{
    std::map<std::string, std::vector<std::string>> sheetsOf;
    for (const auto& sheet : stagedSheets())
        for (const std::string& frame : sheet.second) sheetsOf[frame].push_back(sheet.first);
    ASSERT_FALSE(sheetsOf.empty());
    for (const auto& frame : sheetsOf) {
        if (frame.second.size() < 2) continue;
        std::string sheets;
        for (const std::string& sheet : frame.second) sheets += " " + sheet;
        ADD_FAILURE() << "the frame " << frame.first << " is in" << sheets
                      << ": a screen that lets go of one of them takes it from the others";
    }
}

}  // namespace
}  // namespace test
}  // namespace marmot
