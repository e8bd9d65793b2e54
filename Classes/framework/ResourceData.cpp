/*
 * Gives callers file contents, paths and decoded base64 as std::string, so that no raw buffer from
 * the engine reaches them. Both read and base64Decode copy the bytes, then free the buffer.
 */
#include "Classes/framework/ResourceData.h"

#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/base64.h"

bool ResourceData::read(const std::string& name, const char* mode, std::string& out)
{
    // Cleared first, so a failed read leaves an empty string, not old content.
    out.clear();
    unsigned long size = 0;
    unsigned char* data = marmot::MMFileUtils::sharedFileUtils()->getFileData(name.c_str(), mode, &size);
    if (!data) {
        return false;
    }
    // The explicit size keeps zero bytes inside binary files.
    out.assign(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return true;
}

std::string ResourceData::fullPath(const std::string& name)
{
    return marmot::MMFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str(), true);
}

std::string ResourceData::writablePath()
{
    return marmot::MMFileUtils::sharedFileUtils()->getWritablePath();
}

std::string ResourceData::base64Decode(const std::string& text)
{
    unsigned char* decoded = nullptr;
    int length = marmot::base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<unsigned int>(text.size()), &decoded);
    std::string out;
    if (decoded && length > 0) {
        out.assign(reinterpret_cast<const char*>(decoded), static_cast<size_t>(length));
    }
    // Runs on failure too; deleting a null pointer does nothing.
    delete[] decoded;
    return out;
}
