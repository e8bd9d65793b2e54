#ifndef CLASSES_UI_GAMELOGIN_DOWNLOADRESOURCES_H
#define CLASSES_UI_GAMELOGIN_DOWNLOADRESOURCES_H

#include <cstdint>
#include <string>

#include "Classes/framework/CLibxml2.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
class MMDictionary;
class MMNode;
}  // namespace marmot

class DownLoadConfig;
class Load;
class Res_VersionInformation;

// The resource update of a start: compares the server's manifest
// ("downConfig.csv" under the download address + "/achieve-kq-slave/version/")
// with the local one ("localResConfig.xml" in the writable folder) and
// downloads the changed files one after another into the writable folder,
// where they take the place of the packaged files. A failed file is tried
// once more after the others. Files are saved only inside the writable folder
// (a path that is absolute or climbs out with ".." is refused), and a file
// counts as current only once its size and MD5 match the manifest's: it is
// written under a temporary name and renamed into place. Posts
// "DownLoadLayerShow", "DownLoadProgress" and "DownloadComplete"; after a
// saved file it waits for "DownLoadNext" (from the progress screen), which
// never starts a second transfer while one runs. Main thread only.
//
// One run per instance: the instance gives itself up at the end of its run
// (getInstance then makes a new one).
class DownLoadResources : public marmot::MMObject, public MessageBoxCallBack {
public:
    static DownLoadResources* getInstance();
    // Tests: gives the running instance up as the end of a run would.
    static void resetForTests();

    ~DownLoadResources() override;

    void initialize();
    void createALocalResXMLInfo();
    void letsDetectionDownload();
    void loadOK(marmot::MMNode* client, void* response);
    void parseConifg(marmot::MMNode* unused, void* outcome);
    void how_many_res_need_download();
    Res_VersionInformation* getDownLoadConfigByNameAndType(std::string path);
    void detectNet();
    void downLoadAllRes();
    void getServerInfo(marmot::MMNode* client, void* response);
    void parseServerInfo(marmot::MMNode* unused, void* outcome);
    void setDownloadedSizePlus(std::string& size);
    void downloadNext(marmot::MMObject* unused = nullptr);
    void setDownLoadAry(marmot::MMArray* rows);
    void addLocalResVersion(std::string path, std::string size, std::string md5);
    void changeLocalVersion(std::string path, std::string size, std::string md5);
    void saveLocalXml();
    void downLoadComplete();

    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override {}
    void msgBoxCallBackClose(marmot::MMObject* obj) override {}

    // The relative path a row is saved under (clientPath + name), or "" when
    // that would leave the writable folder.
    static std::string safeRelativePath(const DownLoadConfig* row);
    // The download base address, ending in "/".
    static std::string baseAddress();

    // ---- State, for the progress screen and tests ----
    int getNeededCount() const { return m_neededCount; }
    uint32_t getTotalBytes() const { return m_totalBytes; }
    int getDownloadedBytes() const { return m_downloadedBytes; }
    int getFilesDone() const { return m_counter; }
    int getRetryPass() const { return m_retryPass; }
    bool isTransferring() const { return m_transferring; }
    marmot::MMArray* getDownloadList() { return m_downloadList; }
    marmot::MMArray* getFailedList() { return m_failedList; }
    const _XML_INFO& getManifest() const { return m_manifest; }

private:
    DownLoadResources();

    void sendCurrent(DownLoadConfig* row);
    static void missionReport(bool completed);

    CLibxml2* m_manifestFile = nullptr;
    _XML_INFO m_manifest;
    bool m_changed = false;
    Load* m_load = nullptr;
    int m_retryPass = 0;
    int m_downloadedBytes = 0;
    int m_counter = 0;
    uint32_t m_totalBytes = 0;
    int m_neededCount = 0;
    marmot::MMArray* m_downloadList = nullptr;
    marmot::MMArray* m_failedList = nullptr;
    marmot::MMDictionary* m_localDictionary = nullptr;
    bool m_transferring = false;
    bool m_finished = false;
};

#endif
