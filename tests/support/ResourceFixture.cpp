/*
 * Builds a temporary tree with a bundle half and a writable half and names them in
 * MARMOT_RESOURCE_DIR and MARMOT_DATA_DIR. Construction sets the variables before it drops the
 * engine's singletons, so that the next ones are made with the new folders in place; destruction
 * drops them again before the tree goes. Variables and singletons belong to the whole process, so
 * two fixtures must not be alive at once. The free functions write, read and encode the bytes that
 * tests put into the tree.
 */
#include "ResourceFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace marmot {
namespace test {

std::string writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A file that cannot be opened gives "", the same as an empty one.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string base64(const std::string& bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Unsigned bytes matter here: a signed char of 0x80 or more would extend its sign into the
    // neighbouring bits of `v`.
    const unsigned char* d = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
        out += {table[(v >> 18) & 63], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
    }
    // One or two bytes are left over and padded to four characters: "M" gives "TQ==" and "Ma"
    // gives "TWE=".
    if (i < bytes.size()) {
        unsigned v = d[i] << 16;
        if (i + 1 < bytes.size()) v |= d[i + 1] << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += (i + 1 < bytes.size()) ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// With value 3, "A" (0x41) becomes "B" (0x42), followed by 12 "#". The value must not be negative,
// since it also sets the length of the tail.
std::string xorScramble(const std::string& content, int value)
{
    std::string out = content;
    for (char& c : out) {
        c = static_cast<char>(c ^ static_cast<char>(value & 0xff));
    }
    out.append(static_cast<size_t>(4 * value), '#');
    return out;
}

ResourceFixture::ResourceFixture()
{
    char pattern[] = "/tmp/marmot-fixture-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    m_root = made ? made : "/tmp/marmot-fixture";
    std::filesystem::create_directories(m_root + "/res");
    std::filesystem::create_directories(m_root + "/data/Documents");
    ::setenv("MARMOT_RESOURCE_DIR", (m_root + "/res").c_str(), 1);
    ::setenv("MARMOT_DATA_DIR", (m_root + "/data").c_str(), 1);
    resetEngineFiles();
}

ResourceFixture::~ResourceFixture()
{
    resetEngineFiles();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
    ::unsetenv("MARMOT_RESOURCE_DIR");
    ::unsetenv("MARMOT_DATA_DIR");
}

// The two variables stay as they are, so a test can call this midway and go on with the same tree.
void ResourceFixture::resetEngineFiles()
{
    MMFileUtils::clearReplaceFile();
    MMFileUtils::clearXorFile();
    MMFileUtils::purgeFileUtils();
    MMUserDefault::purgeSharedUserDefault();
}

// The values are pasted in as given, so text holding "&" or "<" must arrive already escaped for
// XML.
void ResourceFixture::writeBundleInfo(const std::string& identifier, const std::string& shortVersion,
                                      const std::string& build, const std::string& displayName) const
{
    writeResource("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "<key>CFBundleIdentifier</key><string>" + identifier + "</string>\n"
                                "<key>CFBundleDisplayName</key><string>" + displayName + "</string>\n"
                                "<key>CFBundleShortVersionString</key><string>" + shortVersion + "</string>\n"
                                "<key>CFBundleVersion</key><string>" + build + "</string>\n"
                                "</dict>\n</plist>\n");
}

// This sets the current shared instance only; after resetEngineFiles it has to be called again.
void ResourceFixture::useWritableFirst() const
{
    MMFileUtils* files = MMFileUtils::sharedFileUtils();
    files->setSearchPaths({files->getWritablePath(), m_root + "/res/"});
}

std::string ResourceFixture::resourcePath(const std::string& relative) const
{
    return m_root + "/res/" + relative;
}

// Composed here, not asked of getWritablePath, so it must stay the folder the engine derives from
// MARMOT_DATA_DIR.
std::string ResourceFixture::writablePath(const std::string& relative) const
{
    return m_root + "/data/Documents/" + relative;
}

std::string ResourceFixture::writeResource(const std::string& relative, const std::string& bytes) const
{
    return writeFile(resourcePath(relative), bytes);
}

std::string ResourceFixture::writeWritable(const std::string& relative, const std::string& bytes) const
{
    return writeFile(writablePath(relative), bytes);
}

}  // namespace test
}  // namespace marmot
