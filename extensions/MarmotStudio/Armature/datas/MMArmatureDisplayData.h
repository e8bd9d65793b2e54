#pragma once
// A nested armature shown by a bone, named by displayName.

#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"

namespace marmot {
namespace extension {

class MMArmatureDisplayData : public MMDisplayData {
public:
    static MMArmatureDisplayData* create();

    MMArmatureDisplayData();
    ~MMArmatureDisplayData() override;
};

}  // namespace extension
}  // namespace marmot
