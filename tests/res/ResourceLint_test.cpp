// The resource lint: the staged tree holds what the code asks for (the lint
// lists of tests/res/lint, one per feature), and what is staged is whole:
// every sheet matches its image, every layout loads, every table parses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "extensions/MMBReader/MMBLayoutDecoder.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBPropertyType.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/res/ResourceLint.h"
#include "tests/support/HeadlessHarness.h"
#include "tools/resourcekit/ImageCodec.h"

namespace marmot {
namespace test {
namespace {

using namespace marmot::extension;

// Returns an empty string for a missing file as well as for an empty one; decodeLayout relies on
// that to report a layout that is not staged.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool staged(const std::string& relative)
{
    return std::filesystem::is_regular_file(stagedResources() + "/" + relative);
}

// "XLevel.csv:stance1" -> table and column (and a third part when asked).
std::vector<std::string> columnRef(const std::string& word) { return splitList(word, ':'); }

// Reads each table once per test, however many lint lines name it. A failed read is reported on
// the spot and not remembered, so the next request tries again and reports again; callers only
// need to skip a null result.
class TableCache {
public:
    const Table* get(const std::string& name)
    {
        auto it = m_tables.find(name);
        if (it != m_tables.end()) return &it->second;
        Table t;
        std::string error;
        if (!readTable(name, t, error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        // std::map keeps its elements in place when others are added, so a returned pointer stays
        // valid while later calls load more tables. The award check depends on this: it walks one
        // table's rows while values() loads others.
        return &m_tables.emplace(name, t).first->second;
    }

private:
    std::map<std::string, Table> m_tables;
};

// The values that stand for "no reference" in a table cell. The "ref" and "awards" checks skip
// them; "unique" and "values" do not, so there an empty cell is judged like any other.
bool emptyValue(const std::string& v) { return v.empty() || v == "0" || v == "-1"; }

TEST(ResourceLint, WordKeysTheCodeAsksForExist)
{
    std::map<std::string, std::string> words;
    std::string error;
    ASSERT_TRUE(readWords(words, error)) << error;
    for (const LintLine& l : lintLinesOf("word")) {
        for (const std::string& key : l.words) {
            // Uses count() and not operator[], which would add the missing key to the map with an
            // empty text.
            EXPECT_TRUE(words.count(key)) << l.where << ": no word \"" << key << "\"";
        }
    }
}

// The conversions of a printf-style text, in order ("%%" skipped).
std::vector<std::string> conversions(const std::string& text)
{
    std::vector<std::string> out;
    // Finds each "%", steps over flags, width, precision and length letters, and keeps the one
    // letter that ends the conversion. "%05.2f" gives "f", "%ld" gives "d" and "%1$s" gives "s". A
    // "%" that ends the text gives nothing.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            // Moves to the second "%" of the pair, and the loop's ++i then passes it; otherwise
            // that "%" would be taken for the start of a new conversion.
            i = j;
            continue;
        }
        while (j < text.size() && std::strchr("0123456789$-+ #.lhzjtLq", text[j])) ++j;
        if (j < text.size()) out.push_back(std::string(1, text[j]));
        i = j;
    }
    return out;
}

// Texts used as formats hold exactly the conversions their callers pass.
TEST(ResourceLint, WordFormatsHoldThePlaceholdersTheirCallersFill)
{
    std::map<std::string, std::string> words;
    std::string error;
    ASSERT_TRUE(readWords(words, error)) << error;
    std::set<std::string> formats;
    for (const LintLine& l : lintLinesOf("format")) {
        ASSERT_FALSE(l.words.empty()) << l.where;
        formats.insert(l.words[0]);
        // The words after the key are the expected letters in call order. "format tenChallenge s
        // d" wants {"s", "d"}, which is what a text with "%s" followed by "%d" yields.
        const std::vector<std::string> want(l.words.begin() + 1, l.words.end());
        EXPECT_EQ(conversions(words[l.words[0]]), want) << l.where << ": " << l.words[0];
    }
    // Any other text is shown as it stands and must not look like a format.
    for (const auto& entry : words) {
        // A plain text with a bare percent sign fails here too: in "5% off" the space reads as a
        // flag and "o" as the conversion, so such a text needs "%%" or other wording.
        if (!formats.count(entry.first)) {
            EXPECT_TRUE(conversions(entry.second).empty()) << entry.first << " holds a placeholder no caller fills";
        }
    }
}

// An effect's export: "image/effects/<name>/<name>.ExportJson", or in the
// folder the word names ("image/battle/<name>" for "image/battle/<name>").
std::string effectExport(const std::string& word)
{
    // A bare word such as "eft_jiemian_chouka" has no slash and becomes
    // "image/effects/eft_jiemian_chouka/eft_jiemian_chouka.ExportJson". With a slash, everything
    // before the last one is the folder and the rest is the name, used for both the subfolder and
    // the file.
    const size_t slash = word.rfind('/');
    const std::string folder = slash == std::string::npos ? "image/effects" : word.substr(0, slash);
    const std::string name = slash == std::string::npos ? word : word.substr(slash + 1);
    return folder + "/" + name + "/" + name + ".ExportJson";
}

// Goes through all lint lines once and picks the kinds it knows; lines of other kinds fall through
// untouched. A frame counts as present when some staged sheet has it, whichever sheet that is.
TEST(ResourceLint, FilesAndFramesTheCodeAsksForExist)
{
    const std::set<std::string> frames = stagedFrameNames();
    for (const LintLine& l : readLintLines()) {
        for (const std::string& w : l.words) {
            if (l.kind == "frame") {
                EXPECT_TRUE(frames.count(w)) << l.where << ": no sheet has frame \"" << w << "\"";
            }
            if (l.kind == "file" || l.kind == "sound") {
                EXPECT_TRUE(staged(w)) << l.where << ": " << w << " not staged";
            }
            if (l.kind == "effect") {
                EXPECT_TRUE(staged(effectExport(w))) << l.where << ": effect " << w;
            }
        }
    }
}

// Every sprite sheet's image exists, has the size the sheet says and holds its frames.
TEST(ResourceLint, SheetsMatchTheirImages)
{
    int sheets = 0;
    for (const std::string& file : stagedFiles()) {
        if (std::filesystem::path(file).extension() != ".plist") continue;
        const std::string bytes = readBytes(stagedResources() + "/" + file);
        MMPlistValue root;
        // Every staged .plist has to parse, including those that are not sheets; only afterwards
        // are the ones without "frames" skipped.
        ASSERT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), root))
            << file;
        const MMPlistValue* frames = root.find("frames");
        const MMPlistValue* meta = root.find("metadata");
        if (!frames) continue;
        ++sheets;
        // Fatal, because the next statement reads the text through these pointers.
        ASSERT_TRUE(meta && meta->find("textureFileName")) << file;
        // The texture name is relative to the sheet's own folder, so the sheet's parent path is
        // put in front of it.
        const std::string image = std::filesystem::path(file).parent_path().string() + "/" +
                                  meta->find("textureFileName")->text;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(tools::decodePng(readBytes(stagedResources() + "/" + image), rgba, w, h)) << image;
        // Compared as text, so the spelling matters: a 512 by 256 image needs exactly "{512,256}",
        // and "{512, 256}" with a space fails.
        EXPECT_EQ(meta->find("size")->text, "{" + std::to_string(w) + "," + std::to_string(h) + "}") << file;
        EXPECT_FALSE(frames->dict.empty()) << file;
    }
    // Fails when the walk found no sheet at all, a case in which the loop would have checked
    // nothing.
    EXPECT_GT(sheets, 0);
}

TEST(ResourceLint, TablesHaveTheColumnsTheirLoadersRead)
{
    StagedResources res;
    TableCache tables;
    for (const LintLine& l : lintLinesOf("table")) {
        ASSERT_FALSE(l.words.empty()) << l.where;
        const Table* t = tables.get(l.words[0]);
        // The cache has already recorded the failure, so the test goes on to the next table.
        if (!t) continue;
        EXPECT_FALSE(t->rows.empty()) << l.where << ": " << l.words[0] << " has no rows";
        for (size_t i = 1; i < l.words.size(); ++i) {
            EXPECT_TRUE(t->has(l.words[i])) << l.where << ": " << l.words[0] << " lacks column " << l.words[i];
        }
    }
}

// No two tables disagree on an id they share: references resolve, shared
// fields agree and award texts name things that exist.
TEST(ResourceLint, TablesAgreeOnSharedIds)
{
    StagedResources res;
    TableCache tables;
    // Collects the distinct values of one "table:column" reference. A malformed reference or an
    // unreadable table gives an empty set, so whatever is then looked up in it is reported as
    // unknown. A column the table lacks makes row.at() throw, which fails the test.
    auto values = [&](const std::string& ref) {
        std::set<std::string> out;
        const std::vector<std::string> p = columnRef(ref);
        const Table* t = p.size() >= 2 ? tables.get(p[0]) : nullptr;
        if (t) {
            for (const auto& row : t->rows) out.insert(row.at(p[1]));
        }
        return out;
    };
    for (const LintLine& l : lintLinesOf("ref")) {
        ASSERT_GE(l.words.size(), 2u) << l.where;
        const std::vector<std::string> from = columnRef(l.words[0]);
        const Table* t = tables.get(from[0]);
        if (!t) continue;
        // A value may come from any of the listed columns, so their values are merged first. With
        // "ref XLevel.csv:stance1 XNpc.csv:id XMonster.csv:id" a stance may name either a
        // character or a monster.
        std::set<std::string> known;
        for (size_t i = 1; i < l.words.size(); ++i) {
            const std::set<std::string> v = values(l.words[i]);
            known.insert(v.begin(), v.end());
        }
        for (const auto& row : t->rows) {
            const std::string& v = row.at(from[1]);
            if (!emptyValue(v)) {
                EXPECT_TRUE(known.count(v)) << l.where << ": " << l.words[0] << " = " << v;
            }
        }
    }
    for (const LintLine& l : lintLinesOf("unique")) {
        for (const std::string& ref : l.words) {
            const std::vector<std::string> p = columnRef(ref);
            const Table* t = tables.get(p[0]);
            if (!t) continue;
            std::set<std::string> seen;
            for (const auto& row : t->rows) {
                // insert() reports false in .second when the value was there already, so the
                // second and later rows with the same id are the ones named.
                EXPECT_TRUE(seen.insert(row.at(p[1])).second) << l.where << ": " << ref << " repeats " << row.at(p[1]);
            }
        }
    }
    // Columns whose readers know a closed set of values (a companion's sex).
    for (const LintLine& l : lintLinesOf("values")) {
        ASSERT_GE(l.words.size(), 2u) << l.where;
        const std::vector<std::string> p = columnRef(l.words[0]);
        ASSERT_EQ(p.size(), 2u) << l.where;
        const Table* t = tables.get(p[0]);
        if (!t) continue;
        // Lint words are split at white space, so an empty value can't be listed as allowed; a row
        // with an empty cell in such a column fails.
        const std::set<std::string> allowed(l.words.begin() + 1, l.words.end());
        for (const auto& row : t->rows) {
            EXPECT_TRUE(allowed.count(row.at(p[1]))) << l.where << ": " << l.words[0] << " = \"" << row.at(p[1]) << "\"";
        }
    }
    for (const LintLine& l : lintLinesOf("same")) {
        ASSERT_EQ(l.words.size(), 2u) << l.where;
        const std::vector<std::string> a = columnRef(l.words[0]), b = columnRef(l.words[1]);
        ASSERT_TRUE(a.size() == 3 && b.size() == 3) << l.where;
        const Table* ta = tables.get(a[0]);
        const Table* tb = tables.get(b[0]);
        if (!ta || !tb) continue;
        std::map<std::string, std::string> byKey;
        // Maps the second table's key to its shared field; if a key is repeated, the last row
        // wins.
        for (const auto& row : tb->rows) byKey[row.at(b[1])] = row.at(b[2]);
        for (const auto& row : ta->rows) {
            auto it = byKey.find(row.at(a[1]));
            // Keys missing from the second table are not an error here; a "ref" line is what
            // demands that they exist. For "same XLevel.csv:groupID:groupName XScene.csv:id:name",
            // a level of group 101 must carry the name of scene 101, and a group without a scene
            // is passed over.
            if (it != byKey.end()) {
                EXPECT_EQ(row.at(a[2]), it->second) << l.where << ": " << a[0] << " " << a[1] << "=" << row.at(a[1]);
            }
        }
    }
    // Lists of the collection book: keys and items name rows (or "=literal").
    for (const LintLine& l : lintLinesOf("listref")) {
        ASSERT_GE(l.words.size(), 3u) << l.where;
        // The first word names a property list under config, not a CSV table, so it is parsed here
        // and doesn't go through the table cache.
        const std::string bytes = readBytes(stagedResources() + "/config/" + l.words[0]);
        MMPlistValue root;
        ASSERT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), root))
            << l.where << ": " << l.words[0] << " does not parse";
        const std::set<std::string> keys = values(l.words[1]);
        std::set<std::string> items;
        for (size_t i = 2; i < l.words.size(); ++i) {
            // A leading "=" admits the rest of the word itself: "=chou" allows the item "chou"
            // without any table row. Other words are column references whose values are added to
            // the same set.
            if (l.words[i][0] == '=') {
                items.insert(l.words[i].substr(1));
            } else {
                const std::set<std::string> v = values(l.words[i]);
                items.insert(v.begin(), v.end());
            }
        }
        EXPECT_FALSE(root.dict.empty()) << l.where;
        for (const auto& entry : root.dict) {
            EXPECT_TRUE(keys.count(entry.first)) << l.where << ": key " << entry.first;
            for (const MMPlistValue& item : entry.second.array) {
                EXPECT_TRUE(items.count(item.text)) << l.where << ": " << entry.first << " lists " << item.text;
            }
        }
    }
    // Art named by the codes of a table: frames code + suffix, files prefix + code + suffix.
    const std::set<std::string> frames = stagedFrameNames();
    for (const LintLine& l : readLintLines()) {
        if (l.kind != "codeframes" && l.kind != "codefiles") continue;
        ASSERT_GE(l.words.size(), 2u) << l.where;
        for (const std::string& code : values(l.words[0])) {
            // Only an empty code is skipped here; "0" and "-1" are taken as codes and need their
            // art.
            if (code.empty()) continue;
            if (l.kind == "codeframes") {
                EXPECT_TRUE(frames.count(code + l.words[1])) << l.where << ": no frame " << code + l.words[1];
            } else {
                // "codefiles" needs a path prefix as well as a suffix, so it takes three words
                // where "codeframes" takes two.
                ASSERT_EQ(l.words.size(), 3u) << l.where;
                EXPECT_TRUE(staged(l.words[1] + code + l.words[2])) << l.where << ": " << l.words[1] + code + l.words[2];
            }
        }
    }
    // Award kinds and the tables that name them.
    const std::map<std::string, std::string> tableOfKind = {
        {"2", "XNpc.csv"},    {"10", "XNpc.csv"},   {"3", "XMagic.csv"},  {"12", "XMagic.csv"},
        {"5", "XEquip.csv"},  {"7", "XItem.csv"},   {"101", "XItem.csv"}, {"104", "XItem.csv"},
        {"105", "XItem.csv"}, {"106", "XItem.csv"}, {"109", "XItem.csv"}, {"8", "XHorse.csv"}};
    // Kinds accepted without an id lookup; for them only the three-part form is checked.
    const std::set<std::string> fixedKinds = {"102", "103", "107", "108", "110"};
    for (const LintLine& l : lintLinesOf("awards")) {
        for (const std::string& ref : l.words) {
            const std::vector<std::string> p = columnRef(ref);
            const Table* t = tables.get(p[0]);
            if (!t) continue;
            for (const auto& row : t->rows) {
                const std::string& text = row.at(p[1]);
                if (emptyValue(text)) continue;
                // A cell holds awards separated by "|", each made of three parts separated by ":".
                // "101:40094:5000" splits into kind 101, id 40094 and 5000; kind 101 leads to
                // XItem.csv, which must have a row with id 40094. The third part is not looked up.
                for (const std::string& entry : splitList(text, '|')) {
                    const std::vector<std::string> f = splitList(entry, ':');
                    // Since splitList drops empty pieces, an entry with a blank part such as
                    // "101::5000" comes out as two pieces and fails here too.
                    ASSERT_EQ(f.size(), 3u) << l.where << ": " << ref << " \"" << text << "\"";
                    if (fixedKinds.count(f[0])) continue;
                    ASSERT_TRUE(tableOfKind.count(f[0])) << l.where << ": kind " << f[0] << " in " << text;
                    std::string id = f[1];
                    // For kind 12 the last digit is not part of the table's id: 200013 / 10 gives
                    // 20001, and that is looked up in XMagic.csv.
                    if (f[0] == "12") id = std::to_string(std::atoi(id.c_str()) / 10);
                    EXPECT_TRUE(values(tableOfKind.at(f[0]) + ":id").count(id))
                        << l.where << ": " << ref << " names " << tableOfKind.at(f[0]) << " id " << id;
                }
            }
        }
    }
}

// Walks a layout's node tree depth first and adds what it finds to the caller's containers without
// clearing them, so several layouts can be gathered into one set. Members go into a multiset,
// which keeps repeats, so that a name bound twice in one layout can be noticed afterwards.
void collect(const MMBDocNode& node, std::multiset<std::string>& members, std::set<std::string>& menus,
             std::set<std::string>& controls, std::set<std::string>& classes, std::set<long long>& tags,
             std::set<std::string>& custom)
{
    classes.insert(node.className);
    // A name counts as bound only when the node has a non-zero memberType; a name with type 0 is
    // ignored.
    if (node.memberType != 0 && !node.memberName.empty()) members.insert(node.memberName);
    for (const MMBDocProperty& p : node.properties) {
        // Menu and control callbacks are separate property types and are kept apart, since a lint
        // line checks them under "selectors" and "controls". A block with an empty selector name
        // binds nothing and is left out.
        if (p.type == kMMBPropTypeBlock && !p.value.empty() && !p.value[0].s.empty()) menus.insert(p.value[0].s);
        if (p.type == kMMBPropTypeBlockCCControl && !p.value.empty() && !p.value[0].s.empty()) {
            controls.insert(p.value[0].s);
        }
        if (p.name == "tag" && !p.value.empty()) tags.insert(p.value[0].i);
    }
    for (const MMBDocProperty& p : node.extraProperties) custom.insert(p.name);
    for (const MMBDocNode& child : node.children) collect(child, members, menus, controls, classes, tags, custom);
}

bool decodeLayout(const std::string& relative, MMBDocument& doc, std::string& error)
{
    const std::string bytes = readBytes(stagedResources() + "/" + relative);
    // Caught before decoding, so the message says the file is absent and doesn't pass on a decoder
    // error about empty data.
    if (bytes.empty()) {
        error = relative + " is not staged";
        return false;
    }
    return MMBLayoutDecoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), doc, error);
}

// Each layout binds exactly the names its owner expects: members, menu and
// control selectors, and carries the tags, classes and custom properties asked.
TEST(ResourceLint, LayoutsBindTheNamesTheirOwnersExpect)
{
    for (const LintLine& l : lintLinesOf("layout")) {
        ASSERT_FALSE(l.words.empty()) << l.where;
        MMBDocument doc;
        std::string error;
        if (!decodeLayout("mmb/" + l.words[0] + ".mmbi", doc, error)) {
            ADD_FAILURE() << l.where << ": " << error;
            // One undecodable layout is recorded and skipped, so the remaining layout lines still
            // get checked.
            continue;
        }
        std::multiset<std::string> members;
        std::set<std::string> menus, controls, classes, custom;
        std::set<long long> tags;
        collect(doc.root, members, menus, controls, classes, tags, custom);
        std::set<std::string> wantMembers, wantMenus, wantControls;
        // These tell an attribute that is absent from one that is empty. Without "members=" the
        // bound members are not compared at all, while "members=" with nothing after it demands
        // that the layout binds none.
        bool checkMembers = false, checkMenus = false, checkControls = false;
        for (size_t i = 1; i < l.words.size(); ++i) {
            const size_t eq = l.words[i].find('=');
            ASSERT_NE(eq, std::string::npos) << l.where << ": " << l.words[i];
            const std::string key = l.words[i].substr(0, eq);
            const std::vector<std::string> list = splitList(l.words[i].substr(eq + 1), ',');
            if (key == "root") {
                EXPECT_EQ(doc.root.className, list.empty() ? "" : list[0]) << l.where;
            } else if (key == "members") {
                checkMembers = true;
                // Inserting, not assigning, lets a lint line give the same attribute more than
                // once; the lists add up.
                wantMembers.insert(list.begin(), list.end());
            } else if (key == "selectors") {
                checkMenus = true;
                wantMenus.insert(list.begin(), list.end());
            } else if (key == "controls") {
                checkControls = true;
                wantControls.insert(list.begin(), list.end());
            } else if (key == "classes") {
                // Classes, tags and custom properties are checked one way only: the listed ones
                // must be present and extra ones are fine. Members, selectors and controls are
                // compared as whole sets further down.
                for (const std::string& c : list) EXPECT_TRUE(classes.count(c)) << l.where << ": no node of " << c;
            } else if (key == "tags") {
                for (const std::string& t : list) EXPECT_TRUE(tags.count(std::atoll(t.c_str()))) << l.where << ": tag " << t;
            } else if (key == "custom") {
                for (const std::string& c : list) EXPECT_TRUE(custom.count(c)) << l.where << ": custom " << c;
            } else {
                ADD_FAILURE() << l.where << ": unknown layout attribute " << key;
            }
        }
        const std::set<std::string> gotMembers(members.begin(), members.end());
        // The set drops repeats and the multiset doesn't, so differing sizes mean a repeated name.
        // An owner that stores nodes by name, as RecordingOwner does, would keep only the last one
        // assigned.
        EXPECT_EQ(gotMembers.size(), members.size()) << l.where << ": a member name is bound twice";
        if (checkMembers) {
            EXPECT_EQ(gotMembers, wantMembers) << l.where << ": members";
        }
        if (checkMenus) {
            EXPECT_EQ(menus, wantMenus) << l.where << ": menu selectors";
        }
        if (checkControls) {
            EXPECT_EQ(controls, wantControls) << l.where << ": control selectors";
        }
    }
}

void collectFrames(const MMBDocNode& node, std::vector<std::pair<std::string, std::string>>& out)
{
    for (const MMBDocProperty& p : node.properties) {
        // A sprite frame property holds two strings, the sheet's path and then the picture's name.
        // Both are passed on even when empty; the test decides what an empty one means.
        if (p.type == kMMBPropTypeSpriteFrame && p.value.size() == 2) out.emplace_back(p.value[0].s, p.value[1].s);
    }
    for (const MMBDocNode& child : node.children) collectFrames(child, out);
}

// Every picture a layout names is staged: a frame of the sheet it names, or a file.
TEST(ResourceLint, LayoutPicturesExist)
{
    // Frame names by sheet path, so a sheet used by many layouts is parsed once.
    std::map<std::string, std::set<std::string>> sheets;
    for (const std::string& file : stagedFiles()) {
        if (std::filesystem::path(file).extension() != ".mmbi") continue;
        MMBDocument doc;
        std::string error;
        ASSERT_TRUE(decodeLayout(file, doc, error)) << file << ": " << error;
        std::vector<std::pair<std::string, std::string>> frames;
        collectFrames(doc.root, frames);
        for (const auto& f : frames) {
            // No picture name means the node shows none, so there is nothing to look for.
            if (f.second.empty()) continue;
            // Without a sheet, the second string is the path of an image file of its own.
            if (f.first.empty()) {
                EXPECT_TRUE(staged(f.second)) << file << ": picture " << f.second;
                continue;
            }
            if (!sheets.count(f.first)) {
                const std::string bytes = readBytes(stagedResources() + "/" + f.first);
                MMPlistValue root;
                // The entry is created before parsing, so a sheet that is missing or broken is
                // tried once and stays as an empty set; each frame a layout takes from it then
                // fails below.
                std::set<std::string>& names = sheets[f.first];
                if (MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), root) &&
                    root.find("frames")) {
                    for (const auto& entry : root.find("frames")->dict) names.insert(entry.first);
                }
            }
            EXPECT_TRUE(sheets[f.first].count(f.second)) << file << ": no frame " << f.second << " in " << f.first;
        }
    }
}

// Takes every name a layout binds, so a layout loads whole without its screen class.
class RecordingOwner : public MMObject, public MMBMemberVariableAssigner, public MMBSelectorResolver {
public:
    // Records the node under its name and claims the assignment by returning true. The pointer is
    // stored without a retain, so only the names should be relied on once loading is over.
    bool onAssignCCBMemberVariable(MMObject*, const char* name, MMNode* node) override
    {
        members[name] = node;
        return true;
    }
    bool onAssignCCBCustomProperty(MMObject*, const char*, MMBValue*) override { return true; }
    // Ignores the name asked for and hands out one do-nothing handler; the two resolvers below
    // work the same way. Whether the selector names are the right ones is checked in
    // LayoutsBindTheNamesTheirOwnersExpect.
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(MMObject*, const char*) override
    {
        return menu_selector(RecordingOwner::onMenu);
    }
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(MMObject*, const char*) override
    {
        return callfuncN_selector(RecordingOwner::onCall);
    }
    SEL_CCControlHandler onResolveCCBCCControlSelector(MMObject*, const char*) override
    {
        return cccontrol_selector(RecordingOwner::onControl);
    }
    void onMenu(MMObject*) {}
    void onCall(MMNode*) {}
    void onControl(MMObject*, unsigned int) {}

    std::map<std::string, MMNode*> members;
};

// Every staged layout loads (custom classes standing in as layers) and
// hands every named node to its owner.
TEST(ResourceLint, EveryLayoutLoads)
{
    StagedResources res;
    HeadlessHarness harness(640, 960);
    ASSERT_TRUE(harness.ok());
    // Loading takes two passes. The first decodes every layout and gathers the classes of all of
    // them; only then can the second give each reader a loader for any class that a nested layout
    // may bring in.
    std::map<std::string, MMBDocument> docs;
    std::set<std::string> classes;  // of every layout: nested ones need their loaders too
    for (const std::string& file : stagedFiles()) {
        if (std::filesystem::path(file).extension() != ".mmbi") continue;
        std::string error;
        ASSERT_TRUE(decodeLayout(file, docs[file], error)) << file << ": " << error;
        std::multiset<std::string> members;
        std::set<std::string> menus, controls, custom;
        std::set<long long> tags;
        collect(docs[file].root, members, menus, controls, classes, tags, custom);
    }
    for (const auto& entry : docs) {
        const std::string& file = entry.first;
        std::multiset<std::string> members;
        // This pass needs the member names of one layout at a time, so it collects into fresh
        // containers and leaves the shared class set unchanged while it is being used.
        std::set<std::string> menus, controls, ownClasses, custom;
        std::set<long long> tags;
        collect(entry.second.root, members, menus, controls, ownClasses, tags, custom);

        MMNodeLoaderLibrary* library = MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
        for (const std::string& c : classes) {
            if (!library->getCCNodeLoader(c.c_str())) library->registerCCNodeLoader(c.c_str(), MMLayerLoader::loader());
        }
        // The recorder is the owner and also the reader's fallback, so it takes the
        // names bound to the document root (and to nested layouts) as well.
        RecordingOwner* owner = new RecordingOwner();
        MMBReader* reader = new MMBReader(library, owner, owner);
        MMNode* root = reader->readNodeGraphFromFile(file.c_str(), owner);
        reader->release();
        EXPECT_NE(root, nullptr) << file;
        // Compares the names found in the decoded file with those the reader handed over, so a
        // node that was dropped or left unassigned during loading shows up by name.
        for (const std::string& m : members) EXPECT_TRUE(owner->members.count(m)) << file << ": " << m << " not bound";
        // Gives up the reference from new, which is possible only now that the recorded names have
        // been compared.
        owner->release();
        harness.frame(1.0 / 30);
    }
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
    // An empty staged tree would skip both loops, so at least one layout is required.
    EXPECT_FALSE(docs.empty());
}

TEST(ResourceLint, EffectsLoadAsArmatures)
{
    StagedResources res;
    HeadlessHarness harness(256, 256);
    ASSERT_TRUE(harness.ok());
    for (const LintLine& l : lintLinesOf("effect")) {
        for (const std::string& word : l.words) {
            const std::string path = effectExport(word);
            // For a word without a slash rfind returns npos, and npos + 1 wraps round to 0, so
            // substr keeps the whole word. "image/battle/<name>" gives just the name, matching the
            // last part that effectExport uses.
            const std::string name = word.substr(word.rfind('/') + 1);
            // The export has to be registered first, since create() finds the armature by name in
            // the data this call loads.
            MMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(path.c_str());
            MMArmature* armature = MMArmature::create(name.c_str());
            // Fatal, because the next check goes through the pointer to reach the animation data.
            ASSERT_NE(armature, nullptr) << l.where << ": " << name;
            // An export can load and still hold no movement to play; that counts as a failure too.
            EXPECT_NE(armature->getAnimation()->getAnimationData()->getMovementCount(), 0) << l.where << ": " << name;
        }
    }
    // The armature data, frames and textures live in shared singletons, so they are dropped here
    // to keep this test's effects out of the tests that run after it.
    MMArmatureDataManager::purge();
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
}

} // namespace
} // namespace test
} // namespace marmot
