#include "publisher-account/NetWorkManager/PnvNetTool.h"

#include <memory>
#include <mutex>

#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"

namespace {
std::mutex s_instanceLock;
std::unique_ptr<PnvNetTool> s_instance;
} // namespace

PnvNetTool::PnvNetTool() : DQPostClient(&DecodeGzipBase64::pnv_decodingJSON) {}

PnvNetTool* PnvNetTool::sharedInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance) s_instance.reset(new PnvNetTool());
    return s_instance.get();
}

void PnvNetTool::distroyInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    s_instance.reset();
}
