// Feeds arbitrary bytes to the two readers of the resource update: the first
// byte's bit 0 picks the local manifest "localResConfig.xml" (read, written
// back and read again) or the server's update rows "downConfig.csv" (read
// into the download list, each row's save path checked).

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "Classes/framework/CLibxml2.h"
#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/DownLoadConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/ui/GameLogin/DownLoadResources.h"
#include "FuzzSupport.h"
#include "marmot/cocoa/MMArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string writable = marmot::fuzz::scratchTree() + "/data/";
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const std::string path = writable + "localResConfig.xml";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        _XML_INFO manifest;
        bool read = false;
        {
            CLibxml2 file(path.c_str(), true);
            read = file.parse_xml_file(manifest);
        }
        if (read) {
            {
                CLibxml2 file(path.c_str(), false);
                file.save_xml_file(manifest);
            }
            _XML_INFO again;
            CLibxml2 file(path.c_str(), true);
            file.parse_xml_file(again);
        }
    } else {
        std::ofstream(writable + "downConfig.csv", std::ios::binary | std::ios::trunc) << bytes;
        marmot::MMFileUtils::sharedFileUtils()->purgeCachedEntries();
        ConfigHelper helper;
        ServerManager* servers = Singleton<ServerManager>::getInstance();
        servers->initDownLoad(nullptr, &helper);
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(servers->getDownLoadAry(), object) {
            if (auto* row = dynamic_cast<DownLoadConfig*>(object)) DownLoadResources::safeRelativePath(row);
        }
    }
    marmot::MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
