/*
 * Runs one resource update from start to finish: it loads the local manifest, fetches the server's
 * list, queues the rows that differ and downloads them one at a time, checking a file before it
 * replaces the old one. Each transfer answers in two callbacks: the first hands the response to
 * Load::parseData to be written to disk, the second judges the outcome. The row at the front of
 * m_downloadList is the one being worked on, and m_transferring keeps a second transfer from
 * starting beside it. initialize has to come first, as it creates the lists and the dictionary the
 * later steps use.
 */
#include "Classes/ui/GameLogin/DownLoadResources.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/MD5.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/Load.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/CreateAFolder.h"
#include "Classes/main/DownLoadConfig.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ServerManager.h"
#include "Classes/ui/GameLogin/Res_VersionInformation.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

DownLoadResources* s_instance = nullptr;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

std::string writable()
{
    return marmot::MMFileUtils::sharedFileUtils()->getWritablePath();
}

// The leading decimal digits of a text as a number; 0 without any.
unsigned long long leadingNumber(const std::string& text)
{
    unsigned long long value = 0;
    for (char c : text) {
        if (!isdigit(static_cast<unsigned char>(c))) break;
        if (value > 1000000000000ULL) break;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
    }
    return value;
}

std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The case of the digest's letters is left as MD5 gives it, so callers put it through upper before
// comparing or storing it.
std::string md5Of(const std::string& bytes)
{
    MD5 digest;
    digest.update(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return digest.finalize().hexdigest();
}

bool readWhole(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Gives null for a missing list, an index past the end or an entry of another type. The callers
// use that one test for "nothing to work on".
DownLoadConfig* rowAt(marmot::MMArray* list, unsigned int index)
{
    if (list == nullptr || index >= list->count()) return nullptr;
    return dynamic_cast<DownLoadConfig*>(list->objectAtIndex(index));
}

// The caller owns the array from new and has to release it. It is not autoreleased.
marmot::MMArray* newArray()
{
    marmot::MMArray* array = new marmot::MMArray();
    array->init();
    return array;
}

}  // namespace

std::string DownLoadResources::baseAddress()
{
    return _getDownloadUrl() + "/achieve-kq-slave/version" + "/";
}

// The two parts are joined without a separator, so clientPath has to bring its own slash: "image/"
// and "a.png" give "image/a.png". A null row or an empty name also gives "".
std::string DownLoadResources::safeRelativePath(const DownLoadConfig* row)
{
    if (row == nullptr || row->getName().empty()) return std::string();
    const std::string path = row->getClientPath() + row->getName();
    if (!marmot::MMFileUtils::isContainedRelativePath(path)) return std::string();
    return path;
}

DownLoadResources* DownLoadResources::getInstance()
{
    if (s_instance == nullptr) s_instance = new DownLoadResources();
    return s_instance;
}

void DownLoadResources::resetForTests()
{
    if (s_instance == nullptr) return;
    // Marked finished first, so that a late "DownLoadNext" or end of run returns at once if
    // something else still holds the instance.
    s_instance->m_finished = true;
    DownLoadResources* instance = s_instance;
    // A transfer in flight holds its callback's target, and the instance
    // holds the transfer: cut that circle so the release below ends it.
    if (instance->m_load != nullptr) {
        instance->m_load->setResponseCallback(nullptr, nullptr);
        instance->m_load->destroy();
        instance->m_load = nullptr;
    }
    s_instance = nullptr;
    instance->release();
}

// The start flag set here stays up until downLoadComplete takes it down. The observer registered
// here is removed in the destructor.
DownLoadResources::DownLoadResources()
{
    GameInfo::getInstance()->setIsDownLoadResourceStart(true);
    centre()->addObserver(this, callfuncO_selector(DownLoadResources::downloadNext), "DownLoadNext", nullptr);
}

DownLoadResources::~DownLoadResources()
{
    centre()->removeObserver(this, "DownLoadNext");
    // Saved before the manifest file object is deleted. This also keeps entries that the
    // comparison added for files already present, when no download followed to save them.
    if (m_manifestFile != nullptr) saveLocalXml();
    if (m_load != nullptr) m_load->destroy();
    if (m_downloadList != nullptr) m_downloadList->release();
    if (m_failedList != nullptr) m_failedList->release();
    if (m_localDictionary != nullptr) m_localDictionary->release();
    delete m_manifestFile;
}

// Reports the begin from loadOK and the completion from downLoadComplete. Without an analytics
// account it does nothing.
void DownLoadResources::missionReport(bool completed)
{
    AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount();
    if (account == nullptr) return;
    if (completed)
        account->onMissionCompleted("数据热更新");
    else
        account->onMissionBegin("数据热更新");
}

// ---- A. Local manifest ----

void DownLoadResources::initialize()
{
    const std::string path = marmot::MMFileUtils::sharedFileUtils()->fullPathForFilename(
        (writable() + "localResConfig.xml").c_str());
    marmot::MMLog("%s", path.c_str());
    // Opened just to see whether the file exists. A first start has none, so a manifest without
    // entries is written before the parse below.
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        std::fclose(file);
    } else {
        createALocalResXMLInfo();
    }
    delete m_manifestFile;
    m_manifestFile = new CLibxml2((writable() + "localResConfig.xml").c_str(), true);
    m_manifest = _XML_INFO();
    if (!m_manifestFile->parse_xml_file(m_manifest)) {
        // An unreadable manifest starts over as a new one.
        m_manifest.version = "1.0";
        m_manifest.scanSpeed = 100;
        m_manifest.deviceType = 2;
    }
    // Lists left by an earlier call are released first, so initialize can be called again without
    // leaking them.
    if (m_localDictionary != nullptr) m_localDictionary->release();
    if (m_downloadList != nullptr) m_downloadList->release();
    if (m_failedList != nullptr) m_failedList->release();
    m_localDictionary = new marmot::MMDictionary();
    m_downloadList = newArray();
    m_failedList = newArray();
    // The dictionary serves the lookups by path during the comparison, while m_manifest is what
    // gets written back to disk. It keeps its own reference to each entry, hence the release after
    // setObject.
    for (const auto& item : m_manifest.items) {
        auto* info = new Res_VersionInformation(item.first, item.second.first, item.second.second);
        m_localDictionary->setObject(info, item.first);
        info->release();
    }
    marmot::MMLog("%d", m_localDictionary->count());
    GameInfo::getInstance()->setIsDownLoadConfig(false);
    letsDetectionDownload();
}

// Uses the same starting values as the fallback for an unreadable manifest in initialize, so the
// two have to be changed together.
void DownLoadResources::createALocalResXMLInfo()
{
    _XML_INFO fresh;
    fresh.version = "1.0";
    fresh.update = 0;
    fresh.scanSpeed = 100;
    fresh.deviceType = 2;
    fresh.itemCount = 0;
    CLibxml2 file((writable() + "localResConfig.xml").c_str(), false);
    file.save_xml_file(fresh);
}

// ---- B to D. Server manifest ----

void DownLoadResources::letsDetectionDownload()
{
    marmot::MMLog("开始下载服务器配置文件第%d次", m_counter + 1);
    if (m_load != nullptr) m_load->destroy();
    m_load = new Load("");
    marmot::extension::MMHttpClient* client = marmot::extension::MMHttpClient::getInstance();
    client->setTimeoutForConnect(5);
    client->setTimeoutForRead(10);
    m_load->setUrl(baseAddress() + "downConfig.csv");
    m_load->setResponseCallback(this, callfuncND_selector(DownLoadResources::loadOK));
    m_transferring = true;
    m_load->load();
}

// Hands the response on to be stored as "downConfig.csv". Whether that worked is known in
// parseConifg, where a null outcome means there is no file.
void DownLoadResources::loadOK(marmot::MMNode*, void* response)
{
    m_transferring = false;
    marmot::MMLog("服务器配置下载完成");
    missionReport(false);
    Load::parseData(response, writable() + "downConfig.csv", this,
                    callfuncND_selector(DownLoadResources::parseConifg));
}

void DownLoadResources::parseConifg(marmot::MMNode*, void* outcome)
{
    if (m_load != nullptr) {
        m_load->destroy();
        m_load = nullptr;
    }
    // Without the server's list there is nothing to compare, so the run ends through
    // downLoadComplete and the game goes on with the files it has.
    if (outcome == nullptr) {
        marmot::MMLog("没有下载到这个文件");
        m_counter++;
        if (m_counter < 1) {
            letsDetectionDownload();
            return;
        }
        downLoadComplete();
        return;
    }
    // From here on the same counter stands for finished files, which setDownloadedSizePlus turns
    // into the percentage, so it has to start at 0.
    m_counter = 0;
    marmot::MMLog("服务器配置解析完成");
    ConfigHelper helper;
    // Comes before the comparison, which takes its rows from ServerManager's download list.
    Singleton<ServerManager>::getInstance()->initDownLoad(nullptr, &helper);
    how_many_res_need_download();

    marmot::MMArray* totals = newArray();
    // The order is what receivers of "DownLoadLayerShow" rely on: rows queued, total bytes, files
    // needed. Three files of 1000, 2000 and 500 bytes give 3, 3500, 3.
    const int numbers[3] = {static_cast<int>(m_downloadList->count()), static_cast<int>(m_totalBytes),
                            m_neededCount};
    for (int number : numbers) totals->addObject(marmot::MMInteger::create(number));
    centre()->postNotification("DownLoadLayerShow", totals);
    totals->release();

    if (m_downloadList->count() > 0) {
        detectNet();
    } else {
        marmot::MMLog("资源全部是最新的无需下载");
        // The instance may be gone once this returns, so no member may be touched after it.
        downLoadComplete();
    }
}

// ---- E, F. Comparison ----

void DownLoadResources::how_many_res_need_download()
{
    marmot::MMLog("本地长度 = %d", m_localDictionary->count());
    marmot::MMArray* rows = Singleton<ServerManager>::getInstance()->getDownLoadAry();
    while (rows != nullptr && rows->count() > 0) {
        DownLoadConfig* row = rowAt(rows, 0);
        if (row == nullptr) {
            rows->removeObjectAtIndex(0);
            continue;
        }
        // Keeps the row alive past its removal from the array, which may hold the last reference.
        // Each way out of the loop body has to release it again.
        row->retain();
        rows->removeObjectAtIndex(0);
        const std::string path = safeRelativePath(row);
        if (path.empty()) {
            marmot::MMLog("refused resource path: %s%s", row->getClientPath().c_str(), row->getName().c_str());
            row->release();
            continue;
        }
        Res_VersionInformation* info = getDownLoadConfigByNameAndType(path);
        if (info != nullptr) {
            // Remembered for parseServerInfo, which has to overwrite an existing manifest entry
            // but add a new one.
            row->setInManifest(true);
            // Size and MD5 are compared as exact text. A downloaded file is recorded with the
            // row's own strings, so it matches the same row on the next start.
            if (row->getSize() == info->getSize() && row->getMD5() == info->getMD5()) {
                row->release();
                continue;
            }
        }
        m_totalBytes += static_cast<uint32_t>(leadingNumber(row->getSize()));
        m_neededCount++;
        m_downloadList->addObject(row);
        row->release();
    }
    marmot::MMLog("%d", static_cast<int>(m_totalBytes));
    marmot::MMLog("需要下载的资源总大小为: %f MB", static_cast<double>(static_cast<float>(m_totalBytes) / 1024 / 1024));
}

// Looks in the dictionary first; for an unknown path it reads the file itself, measures and hashes
// it, and records the result in both the dictionary and the manifest. Later starts then need not
// hash the file again. Null means the file is absent or empty. The dictionary owns the returned
// entry, so the caller must not release it.
Res_VersionInformation* DownLoadResources::getDownLoadConfigByNameAndType(std::string path)
{
    if (auto* known = dynamic_cast<Res_VersionInformation*>(m_localDictionary->objectForKey(path))) return known;
    unsigned long size = 0;
    unsigned char* data = marmot::MMFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
    if (data == nullptr || size == 0) {
        delete[] data;
        return nullptr;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The bytes have been copied into the string, so the buffer, which belongs to the caller, can
    // go.
    delete[] data;
    auto* info = new Res_VersionInformation(path, std::to_string(size), upper(md5Of(bytes)));
    m_localDictionary->setObject(info, path);
    info->release();
    addLocalResVersion(info->getPath(), info->getSize(), info->getMD5());
    return info;
}

// ---- G to K. Files ----

void DownLoadResources::detectNet()
{
    downLoadAllRes();
}

// Needs m_load to exist; both callers see to that.
void DownLoadResources::sendCurrent(DownLoadConfig* row)
{
    const std::string url = baseAddress() + row->getServerPath();
    marmot::MMLog("资源完整下载路径:%s", url.c_str());
    m_load->setUrl(url);
    m_load->setResponseCallback(this, callfuncND_selector(DownLoadResources::getServerInfo));
    // Set before load(), so that an answer arriving during the call clears it. Set afterwards, it
    // would stay true and block the rest of the queue.
    m_transferring = true;
    m_load->load();
}

// Starts the front row with a fresh Load, and does nothing on an empty list or while a transfer
// runs. That makes a repeated OK from a message box harmless.
void DownLoadResources::downLoadAllRes()
{
    DownLoadConfig* row = rowAt(m_downloadList, 0);
    if (row == nullptr || m_transferring) return;
    if (m_load != nullptr) m_load->destroy();
    m_load = new Load("");
    marmot::MMLog("服务器路径:%s", row->getServerPath().c_str());
    marmot::MMLog("资源名:%s", row->getName().c_str());
    sendCurrent(row);
}

void DownLoadResources::getServerInfo(marmot::MMNode*, void* response)
{
    m_transferring = false;
    DownLoadConfig* row = rowAt(m_downloadList, 0);
    if (row == nullptr) return;
    const std::string path = safeRelativePath(row);
    // The folder has to exist before parseData can write the temporary file into it.
    CreateAFolder::createFolder(writable() + row->getClientPath());
    // Written beside its place first; parseServerInfo checks it and moves it in.
    Load::parseData(response, writable() + path + ".download", this,
                    callfuncND_selector(DownLoadResources::parseServerInfo));
}

// Settles the front row: check, move into place, record, then take it off the list. The row is
// retained meanwhile, since the removal may drop the list's last reference.
void DownLoadResources::parseServerInfo(marmot::MMNode*, void* outcome)
{
    DownLoadConfig* row = rowAt(m_downloadList, 0);
    if (row == nullptr) return;
    row->retain();
    const std::string path = safeRelativePath(row);
    const std::string target = writable() + path;
    const std::string temporary = target + ".download";
    bool saved = outcome != nullptr;
    if (saved) {
        std::string bytes;
        // The size is compared before the hash, so a cut-off file is refused without hashing it.
        // Both MD5 texts are put in upper case, as the server's may be written either way.
        saved = readWhole(temporary, bytes) && bytes.size() == leadingNumber(row->getSize()) &&
                upper(md5Of(bytes)) == upper(row->getMD5());
        if (!saved) marmot::MMLog("资源校验失败:%s", path.c_str());
        // The old file stays untouched until this rename, which runs only after the checks have
        // passed. A failed rename counts as a failed download.
        saved = saved && std::rename(temporary.c_str(), target.c_str()) == 0;
    }
    if (!saved) std::remove(temporary.c_str());

    if (saved) {
        if (row->getInManifest())
            changeLocalVersion(path, row->getSize(), row->getMD5());
        else
            addLocalResVersion(path, row->getSize(), row->getMD5());
        // Written after each file, so a run broken off halfway keeps a record of what it has
        // already fetched.
        saveLocalXml();
        std::string size = row->getSize();
        setDownloadedSizePlus(size);
    } else {
        m_failedList->addObject(row);
    }
    if (m_downloadList->count() > 0) m_downloadList->removeObjectAtIndex(0);
    row->release();
    // A failure posts no progress, so no "DownLoadNext" would follow it and the queue is moved on
    // from here. This can end the run and free the instance, so it stays the last statement.
    if (!saved) downloadNext();
}

// Posts the bytes, the files done and the percentage, in that order and as text. The percentage
// counts files, not bytes: 1 of 4 gives 25, whatever their sizes. Failed files are not counted, so
// a run with 3 of 4 saved stops at 75.
void DownLoadResources::setDownloadedSizePlus(std::string& size)
{
    m_downloadedBytes += static_cast<int>(leadingNumber(size));
    m_counter++;
    float percent = m_neededCount > 0 ? static_cast<float>(m_counter) / static_cast<float>(m_neededCount) * 100 : 100;
    if (percent > 100) percent = 100;
    marmot::MMArray* progress = newArray();
    progress->addObject(marmot::MMString::createWithFormat("%d", m_downloadedBytes));
    progress->addObject(marmot::MMString::createWithFormat("%d", m_counter));
    progress->addObject(marmot::MMString::createWithFormat("%f", static_cast<double>(percent)));
    centre()->postNotification("DownLoadProgress", progress);
    progress->release();
}

void DownLoadResources::downloadNext(marmot::MMObject*)
{
    if (m_finished || m_downloadList == nullptr) return;
    if (m_transferring) {
        marmot::MMLog("DownLoadNext while a file is in transfer: ignored");
        return;
    }
    if (m_downloadList->count() == 0) {
        // An empty list ends the run if nothing failed or the second pass is over. Otherwise the
        // failed rows become the new list: with A, B and C queued and B failing, B is tried once
        // more and the run then ends either way.
        if (m_failedList->count() == 0 || m_retryPass >= 1) {
            std::printf("需要重新下载的资源数组长度为:%u\n", m_failedList->count());
            if (m_load != nullptr) {
                m_load->destroy();
                m_load = nullptr;
            }
            marmot::MMLog("%s", m_retryPass >= 1 ? "有资源下载失败了" : "所有资源下载完毕");
            downLoadComplete();
            return;
        }
        setDownLoadAry(m_failedList);
        m_retryPass = 1;
    }
    DownLoadConfig* row = rowAt(m_downloadList, 0);
    if (row == nullptr) return;
    if (m_load == nullptr) m_load = new Load("");
    sendCurrent(row);
}

// Moves the rows over instead of copying them. They are added before the source is emptied, so
// they always have an owner. The source must not be m_downloadList itself, which is cleared first.
void DownLoadResources::setDownLoadAry(marmot::MMArray* rows)
{
    m_downloadList->removeAllObjects();
    if (rows == nullptr) return;
    m_downloadList->addObjectsFromArray(rows);
    rows->removeAllObjects();
}

// ---- Manifest ----

void DownLoadResources::addLocalResVersion(std::string path, std::string size, std::string md5)
{
    m_changed = true;
    m_manifest.items.emplace(path, std::make_pair(size, md5));
}

void DownLoadResources::changeLocalVersion(std::string path, std::string size, std::string md5)
{
    m_changed = true;
    m_manifest.items[path] = std::make_pair(size, md5);
}

// The count and the update number move only when an entry was added or changed in this run.
void DownLoadResources::saveLocalXml()
{
    if (m_manifestFile == nullptr) return;
    if (m_changed) {
        m_manifest.itemCount = static_cast<int>(m_manifest.items.size());
        m_manifest.update += 1;
    }
    m_manifestFile->save_xml_file(m_manifest);
}

// ---- L. End ----

void DownLoadResources::downLoadComplete()
{
    if (m_finished) return;
    m_finished = true;
    missionReport(true);
    centre()->postNotification("DownloadComplete");
    GameInfo::getInstance()->setIsDownLoadResourceStart(false);
    if (s_instance == this) {
        // Cleared before the release, so getInstance cannot hand out a dying object. The release
        // may delete this instance, so the last call below uses no member.
        s_instance = nullptr;
        release();
    }
    GameManager::shareManager()->complete();
}

void DownLoadResources::msgBoxCallBackOK(marmot::MMObject*)
{
    downLoadAllRes();
}
