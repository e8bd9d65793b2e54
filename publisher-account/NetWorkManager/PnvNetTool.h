#pragma once
// The POST client of the sub-account calls, whose replies are plain gzip JSON.

#include "publisher-account/NetWorkManager/DQPostClient.h"
#include "publisher-account/Tool/DQSharedInstance.h"

class PnvNetTool : public DQPostClient, public DQSharedInstance<PnvNetTool> {
private:
    friend class DQSharedInstance<PnvNetTool>;
    PnvNetTool();
};
