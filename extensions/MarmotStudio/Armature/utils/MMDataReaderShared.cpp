/*
 * Repairs and extends the timeline of one bone after its frames have been read, and cuts file
 * extensions off names. The timeline functions change the MMMovementBoneData in place and use its
 * duration as the running end. Closing frames therefore belong after the last real frame, once the
 * duration is final.
 */
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderShared.h"

#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {
namespace readershared {

namespace {
const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;

void unwindOne(float& earlier, float later)
{
    // With earlier 3.0 and later -3.0 the difference is -6.0, so earlier becomes about -3.283 and
    // the gap shrinks to 0.283.
    const double difference = static_cast<double>(later) - earlier;
    if (difference < -kPi || difference > kPi) {
        earlier = static_cast<float>(difference < 0 ? earlier - kTwoPi : earlier + kTwoPi);
    }
}
}  // namespace

void unwindSkews(MMMovementBoneData* movBoneData)
{
    const int count = static_cast<int>(movBoneData->frameList->count());
    // Goes backwards so that each frame is compared with a neighbour already corrected. The last
    // frame is never changed.
    for (int i = count - 1; i > 0; --i) {
        MMFrameData* later = movBoneData->getFrameData(i);
        MMFrameData* earlier = movBoneData->getFrameData(i - 1);
        unwindOne(earlier->skewX, later->skewX);
        unwindOne(earlier->skewY, later->skewY);
    }
}

bool accumulateFrame(MMMovementBoneData* movBoneData, MMFrameData* frameData, _DataInfo* dataInfo)
{
    const double end = static_cast<double>(movBoneData->duration) + frameData->duration;
    // The limit is the largest float that still fits an int, which keeps the later casts of
    // duration in range.
    if (end > 2147483520.0 || end < -2147483520.0) {
        dataInfo->setError("timeline \"" + movBoneData->name + "\" runs past the longest timeline");
        return false;
    }
    frameData->frameIndex = static_cast<int>(movBoneData->duration);
    movBoneData->duration = static_cast<float>(end);
    return true;
}

void appendClosingFrame(MMMovementBoneData* movBoneData)
{
    const int count = static_cast<int>(movBoneData->frameList->count());
    if (count == 0) return;
    MMFrameData* closing = new MMFrameData();
    closing->copy(movBoneData->getFrameData(count - 1));
    closing->frameIndex = static_cast<int>(movBoneData->duration);
    movBoneData->addFrameData(closing);
    closing->release();
}

std::string cutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace readershared
}  // namespace extension
}  // namespace marmot
