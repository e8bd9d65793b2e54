/*
 * Keeps settings in one in-memory dictionary that is read from a property list on first use and
 * written back by synchronize(). Each read, change or save calls load() first, and changes only
 * set m_dirty, so nothing reaches the disk until synchronize() runs. When the file held something
 * the reader refused, load() keeps its original bytes, and synchronize() must copy them aside
 * before it may replace the file.
 */
#include "marmot/support/user_default/MMUserDefaultStore.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/MMPlistWriter.h"
#include "marmot/support/mmUtils.h"

namespace marmot {

namespace {
std::unique_ptr<MMUserDefaultStore> s_store;
}

MMUserDefaultStore& MMUserDefaultStore::shared()
{
    if (!s_store) s_store.reset(new MMUserDefaultStore());
    return *s_store;
}

// Drops unsaved changes, since the destructor only frees memory: call synchronize() first, as
// MMUserDefault::purgeSharedUserDefault does. References obtained from shared() are dead
// afterwards.
void MMUserDefaultStore::reset()
{
    s_store.reset();
}

// Starting with an empty dictionary lets reads and changes work even when load() finds no usable
// file.
MMUserDefaultStore::MMUserDefaultStore()
    : m_values(new MMPlistValue(MMPlistValue::makeDictionary()))
{
}

MMUserDefaultStore::~MMUserDefaultStore()
{
    // The header only forward-declares MMPlistValue, so the delete has to stand here, where the
    // type is complete.
    delete m_values;
}

std::string MMUserDefaultStore::filePath() const
{
    MMFileUtilsLinux files;
    return files.getWritablePath() + "UserDefaults.plist";
}

std::string MMUserDefaultStore::refusedCopyPath() const
{
    return filePath() + ".refused";
}

namespace {
// A refused value's text can be as long as the file: the log gets its start.
std::string shortened(const std::string& text)
{
    const size_t limit = 120;
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}
} // namespace

void MMUserDefaultStore::load()
{
    if (m_loaded) return;
    // Set before reading, so a missing or broken file is tried and logged once, not at every
    // access.
    m_loaded = true;
    const std::string path = filePath();
    std::string bytes;
    std::string unreadable;
    if (!MMFileUtilsLinux::readFile(path, bytes, &unreadable)) {
        // None yet is a first start. Whatever else stands there (a folder, a
        // file that cannot be read) is told once, and the defaults answer.
        if (errno != ENOENT)
            MMLog("MMUserDefault: settings file %s cannot be read (%s); the defaults are used", path.c_str(),
                  unreadable.c_str());
        return;
    }
    MMPlistValue value;
    std::string error;
    std::vector<std::string> refused;
    const bool read = MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), value,
                                           &error, &refused);
    if (bytes.empty()) return;  // nothing to lose, nothing to keep
    if (!read || value.type != MMPlistValue::Type::Dictionary) {
        MMLog("MMUserDefault: settings file %s unreadable (%s); starting empty, the file is kept as %s",
              path.c_str(), shortened(error.empty() ? "not a dictionary" : error).c_str(),
              refusedCopyPath().c_str());
    } else {
        for (const std::string& why : refused)
            MMLog("MMUserDefault: settings file %s: refused %s; every other value is kept, and the file as %s",
                  path.c_str(), shortened(why).c_str(), refusedCopyPath().c_str());
        *m_values = std::move(value);
        // A file read without refusals needs no copy; from here on the original bytes are kept,
        // while m_dirty stays false, so merely reading settings never replaces the file.
        if (refused.empty()) return;
    }
    // Copied only when something is about to be written over it.
    m_refusedFile = std::move(bytes);
    m_keepRefused = true;
}

// The result points into the store's own dictionary, so use it before the store is changed or
// reset.
const MMPlistValue* MMUserDefaultStore::find(const std::string& key)
{
    load();
    return m_values->find(key);
}

bool MMUserDefaultStore::has(const std::string& key)
{
    return find(key) != nullptr;
}

// An absent key leaves value untouched, which is how MMUserDefault gets its default back.
bool MMUserDefaultStore::getBool(const std::string& key, bool& value)
{
    const MMPlistValue* v = find(key);
    if (!v) return false;
    switch (v->type) {
    case MMPlistValue::Type::Boolean: value = v->boolean; break;
    case MMPlistValue::Type::Integer: value = v->integer != 0; break;
    case MMPlistValue::Type::Real: value = v->real != 0.0; break;
    case MMPlistValue::Type::String: {
        // As a platform string's boolean value: Y, y, T, t or a non-zero digit.
        const std::string& s = v->text;
        // Blanks, signs and leading zeros are skipped and the next character decides: " +01" stops
        // at 1 and is true, "no" stops at n and is false, "000" has nothing left and is false.
        size_t i = s.find_first_not_of(" \t+-0");
        value = i != std::string::npos && std::string("YyTt123456789").find(s[i]) != std::string::npos;
        break;
    }
    // A list or dictionary reads as false, but the key still counts as present, so the caller's
    // default is not used.
    default: value = false; break;
    }
    return true;
}

bool MMUserDefaultStore::getInteger(const std::string& key, int64_t& value)
{
    const MMPlistValue* v = find(key);
    if (!v) return false;
    switch (v->type) {
    case MMPlistValue::Type::Boolean: value = v->boolean ? 1 : 0; break;
    case MMPlistValue::Type::Integer: value = v->integer; break;
    // The file is outside input: a real no integer can hold saturates, NaN reads 0.
    case MMPlistValue::Type::Real: value = mmSaturateToInt64(v->real); break;
    // strtoll stops at the first non-digit and saturates: "12abc" gives 12, "abc" gives 0.
    case MMPlistValue::Type::String: value = std::strtoll(v->text.c_str(), nullptr, 10); break;
    default: value = 0; break;
    }
    return true;
}

bool MMUserDefaultStore::getString(const std::string& key, std::string& value)
{
    const MMPlistValue* v = find(key);
    if (!v) return false;
    value = v->type == MMPlistValue::Type::String ? v->text : v->numberText();
    return true;
}

void MMUserDefaultStore::setBool(const std::string& key, bool value)
{
    // Load before changing: a later first load would replace the whole dictionary with the file's
    // content and lose the new value.
    load();
    m_values->set(key, MMPlistValue::makeBoolean(value));
    m_dirty = true;
}

void MMUserDefaultStore::setInteger(const std::string& key, int64_t value)
{
    load();
    m_values->set(key, MMPlistValue::makeInteger(value));
    m_dirty = true;
}

void MMUserDefaultStore::setString(const std::string& key, const std::string& value)
{
    load();
    m_values->set(key, MMPlistValue::makeString(value));
    m_dirty = true;
}

bool MMUserDefaultStore::getValue(const std::string& key, MMPlistValue& value)
{
    const MMPlistValue* v = find(key);
    if (!v) return false;
    value = *v;
    return true;
}

void MMUserDefaultStore::setValue(const std::string& key, MMPlistValue value)
{
    load();
    m_values->set(key, std::move(value));
    m_dirty = true;
}

void MMUserDefaultStore::remove(const std::string& key)
{
    load();
    // Removing an absent key leaves the store unchanged and causes no write.
    if (m_values->erase(key)) m_dirty = true;
}

bool MMUserDefaultStore::synchronize()
{
    load();
    if (!m_dirty) return true;
    std::string error;
    if (m_keepRefused) {
        // The copy first: without it the file as it was must not be written over.
        if (!MMFileUtilsLinux::writeFileAtomically(refusedCopyPath(), m_refusedFile, &error, 0600)) {
            error = "the refused file could not be kept: " + error;
            if (error != m_saveFailure) MMLog("MMUserDefault: settings not saved: %s", error.c_str());
            m_saveFailure = error;
            return false;
        }
        // Cleared only after the copy succeeded; if the write below then fails, the next attempt
        // need not copy again.
        m_keepRefused = false;
        m_refusedFile.clear();
        m_refusedFile.shrink_to_fit();
    }
    if (!MMPlistWriter::writeFile(*m_values, filePath(), &error, 0600)) {
        // Every change saves: the same failure is told once, not at each.
        if (error != m_saveFailure) MMLog("MMUserDefault: settings not saved: %s", error.c_str());
        // m_dirty stays set, so the next call tries again.
        m_saveFailure = error;
        return false;
    }
    // After a success the same failure counts as new and is logged again.
    m_saveFailure.clear();
    m_dirty = false;
    return true;
}

} // namespace marmot
