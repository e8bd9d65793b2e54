/*
 * Merges several small text fragments into one resource: key and value fragments become a property
 * list, table fragments become one CSV text. Both merges walk the fragments line by line, stop at
 * the first problem, and set their result only at the end, so a failed merge leaves it untouched.
 * Tables keep their rows in fragment order, while property list entries are added sorted by key.
 */
#include "tools/resourcekit/TextFragments.h"

#include <map>
#include <sstream>

#include "marmot/support/MMPlistValue.h"
#include "tools/resourcekit/FileOutput.h"
#include "marmot/support/MMPlistWriter.h"
#include "marmot/support/mmConvertUTF.h"

namespace marmot {
namespace tools {

namespace {

std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool validUtf8(const std::string& text)
{
    const UTF8* p = reinterpret_cast<const UTF8*>(text.data());
    return isLegalUTF8String(&p, p + text.size());
}

// A final newline adds no extra empty line, and empty text gives no lines at all. The carriage
// return of a Windows line ending is dropped.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Compares the three bytes of the UTF-8 byte order mark; a shorter line cannot match and comes
// back unchanged.
std::string withoutBom(const std::string& line)
{
    return line.compare(0, 3, "\xEF\xBB\xBF") == 0 ? line.substr(3) : line;
}

} // namespace

bool mergePlistFragments(const std::vector<TextFragment>& fragments, std::string& xml, std::string& error)
{
    if (fragments.empty()) {
        error = "no fragments";
        return false;
    }
    // The first fragment fixes the kind for the whole merge, and later ones must agree.
    const bool words = hasSuffix(fragments[0].name, ".words");
    std::map<std::string, std::string> texts;                  // .words
    std::map<std::string, std::vector<std::string>> lists;     // .lists
    std::map<std::string, std::string> firstSeen;
    for (const TextFragment& fragment : fragments) {
        const bool isWords = hasSuffix(fragment.name, ".words");
        if (!isWords && !hasSuffix(fragment.name, ".lists")) {
            error = fragment.name + ": a fragment ends in .words or .lists";
            return false;
        }
        if (isWords != words) {
            error = fragment.name + ": .words and .lists fragments cannot make one file";
            return false;
        }
        const std::vector<std::string> all = lines(fragment.text);
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string where = fragment.name + ":" + std::to_string(i + 1);
            // A byte order mark is looked for only at the start of a fragment; left in, it would
            // become part of the first key or hide a leading '#'.
            const std::string line = i == 0 ? withoutBom(all[i]) : all[i];
            const std::string stripped = trim(line);
            if (stripped.empty() || stripped[0] == '#') continue;
            // Only the first '=' splits, so "a = b=c" gives the value "b=c".
            const size_t eq = line.find('=');
            if (eq == std::string::npos) {
                error = where + ": expected \"key = value\"";
                return false;
            }
            const std::string key = trim(line.substr(0, eq));
            std::string value = trim(line.substr(eq + 1));
            if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
                error = where + ": the key is empty or holds blanks";
                return false;
            }
            if (!validUtf8(key) || !validUtf8(value)) {
                error = where + ": not UTF-8";
                return false;
            }
            // Keys are unique across all fragments. emplace leaves an existing entry alone, so
            // seen.first still points to the place where the key first appeared.
            auto seen = firstSeen.emplace(key, where);
            if (!seen.second) {
                error = where + ": \"" + key + "\" is already given at " + seen.first->second;
                return false;
            }
            // One enclosing pair of quotes is removed after trimming, which lets a .words value
            // keep blanks at its ends. The size test leaves a lone quote as it is.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            if (words) {
                texts[key] = value;
            } else {
                // Creates the entry even when the value is empty, so "key =" yields an empty
                // array.
                std::vector<std::string>& items = lists[key];
                std::istringstream parts(value);
                std::string part;
                // "a,,b" is an error, but a single comma at the end adds no item.
                while (std::getline(parts, part, ',')) {
                    part = trim(part);
                    if (part.empty()) {
                        error = where + ": an empty item in the list of \"" + key + "\"";
                        return false;
                    }
                    items.push_back(part);
                }
            }
        }
    }

    MMPlistValue root = MMPlistValue::makeDictionary();
    if (words) {
        MMPlistValue dict = MMPlistValue::makeDictionary();
        // The map iterates in key order, so the order of the fragments does not change the output.
        // Keys are already known to be unique, so entries are appended directly.
        for (const auto& entry : texts) dict.dict.emplace_back(entry.first, MMPlistValue::makeString(entry.second));
        root.set("Words", dict);
    } else {
        // Each list goes directly under the root, without an enclosing dictionary like "Words".
        for (const auto& entry : lists) {
            MMPlistValue array = MMPlistValue::makeArray();
            for (const std::string& item : entry.second) array.array.push_back(MMPlistValue::makeString(item));
            root.dict.emplace_back(entry.first, array);
        }
    }
    xml = MMPlistWriter::toXML(root);
    return true;
}

// Counts commas outside quotes plus one: 1,"a,b",3 has 3 fields. A doubled quote inside a quoted
// field flips the state twice and so changes nothing. An empty line counts as 1.
size_t countCsvFields(const std::string& line)
{
    size_t fields = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) ++fields;
        else if (c == '\r' || c == '\n') break;
    }
    return fields;
}

bool mergeTableFragments(const std::vector<TextFragment>& fragments, std::string& csv, std::string& error)
{
    if (fragments.empty()) {
        error = "no fragments";
        return false;
    }
    std::string header;
    std::string firstName;
    std::string rows;
    for (const TextFragment& fragment : fragments) {
        const std::vector<std::string> all = lines(fragment.text);
        if (all.empty() || trim(withoutBom(all[0])).empty()) {
            error = fragment.name + ":1: a table fragment starts with its header line";
            return false;
        }
        const std::string own = withoutBom(all[0]);
        if (!validUtf8(fragment.text)) {
            error = fragment.name + ": not UTF-8";
            return false;
        }
        // An empty firstName means no header has been taken yet. Later headers must match the
        // first exactly, blanks included, because rows are appended without reordering columns.
        if (firstName.empty()) {
            header = own;
            firstName = fragment.name;
        } else if (own != header) {
            error = fragment.name + ":1: header differs from " + firstName + "'s";
            return false;
        }
        const size_t columns = countCsvFields(header);
        for (size_t i = 1; i < all.size(); ++i) {
            // Skipped lines still count in i, so a reported line number matches the fragment.
            if (trim(all[i]).empty()) continue;
            // Each line is counted by itself, so a row is expected to sit on one line.
            const size_t fields = countCsvFields(all[i]);
            if (fields != columns) {
                error = fragment.name + ":" + std::to_string(i + 1) + ": " + std::to_string(fields) +
                        " fields where the header has " + std::to_string(columns);
                return false;
            }
            rows += all[i] + "\n";
        }
    }
    // Lines end in "\n" whatever the fragments used, and the header appears once, without a byte
    // order mark.
    csv = header + "\n" + rows;
    return true;
}

} // namespace tools
} // namespace marmot
