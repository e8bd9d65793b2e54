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

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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

void ResourceFixture::resetEngineFiles()
{
    MMFileUtils::clearReplaceFile();
    MMFileUtils::clearXorFile();
    MMFileUtils::purgeFileUtils();
    MMUserDefault::purgeSharedUserDefault();
}

std::string ResourceFixture::resourcePath(const std::string& relative) const
{
    return m_root + "/res/" + relative;
}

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
