#ifndef CLASSES_UI_GAMELOGIN_RES_VERSIONINFORMATION_H
#define CLASSES_UI_GAMELOGIN_RES_VERSIONINFORMATION_H

#include <string>

#include "marmot/cocoa/MMObject.h"

// What the client knows of one resource file: its relative path, its size in
// decimal and its MD5 in upper-case hexadecimal.
class Res_VersionInformation : public marmot::MMObject {
public:
    Res_VersionInformation(std::string path, std::string size, std::string md5)
        : m_path(std::move(path)), m_size(std::move(size)), m_md5(std::move(md5))
    {
    }

    const std::string& getPath() const { return m_path; }
    const std::string& getSize() const { return m_size; }
    const std::string& getMD5() const { return m_md5; }

private:
    std::string m_path;
    std::string m_size;
    std::string m_md5;
};

#endif
