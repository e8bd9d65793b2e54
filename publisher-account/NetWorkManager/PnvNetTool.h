#pragma once
// The POST client of the sub-account calls, whose replies are plain gzip JSON.

#include "publisher-account/NetWorkManager/DQPostClient.h"

class PnvNetTool : public DQPostClient {
public:
    static PnvNetTool* sharedInstance();
    static void distroyInstance();

private:
    PnvNetTool();
};
