#pragma once
// Fixtures of the UI kit's tests: a key-to-text file written into a test
// resource tree, and small template tables behind the template lookup.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/framework/utils/TemplateLookup.h"
#include "marmot/support/MMPlistValue.h"
#include "tests/support/ResourceFixture.h"

namespace uikit {

// "config/word.dat": a root dictionary with the entry "Words".
marmot::MMPlistValue wordsPlist(const std::vector<std::pair<std::string, std::string>>& words);

// Writes a property list under the bundle, in XML or binary form.
void writePlist(const marmot::test::ResourceFixture& files, const std::string& relative,
                const marmot::MMPlistValue& root, bool binary);

// Writes word.dat with the given texts, loads the key-to-text table afresh and
// installs start-up's hooks, so the UI kit reads its texts from it.
void loadWords(const marmot::test::ResourceFixture& files,
               const std::vector<std::pair<std::string, std::string>>& words);

// Templates by kind and id behind TemplateLookup for the fixture's life; an
// id not in a kind's rows gives the kind's fallback row when one is set, as
// the game tables do.
class TemplateTables {
public:
    TemplateTables();
    ~TemplateTables();

    TemplateTables(const TemplateTables&) = delete;
    TemplateTables& operator=(const TemplateTables&) = delete;

    TemplateTables& add(TemplateLookup::Kind kind, const std::string& id, const std::string& name,
                        const std::string& code, const std::string& quality, const std::string& description = "",
                        const std::string& awardToString = "");
    TemplateTables& fallback(TemplateLookup::Kind kind, const std::string& id, const std::string& name);
    // A whole record under its typeId; `asFallback` also makes it the kind's fallback.
    TemplateTables& record(TemplateLookup::Kind kind, const TemplateRecord& row, bool asFallback = false);

    // Variants the finders were asked with, in order (the mount kind).
    std::vector<int> variants;

private:
    std::map<TemplateLookup::Kind, std::map<std::string, TemplateRecord>> m_rows;
    std::map<TemplateLookup::Kind, TemplateRecord> m_fallback;
};

// The rows most award tests use: companion 10005, magic item 20001,
// equipment 30001, items 40001, 40002, 40094 and the gift pack 45001, mount
// 50001 and talent 601.
void fillGameTables(TemplateTables& tables);

}  // namespace uikit
