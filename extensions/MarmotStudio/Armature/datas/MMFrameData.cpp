/*
 * Fills and duplicates key frames, including the easing values, which each frame owns as a
 * separate array so that frames can be destroyed in any order.
 */
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"

namespace marmot {
namespace extension {

MMFrameData* MMFrameData::create()
{
    MMFrameData* data = new MMFrameData();
    data->autorelease();
    return data;
}

MMFrameData::MMFrameData()
    : frameIndex(0),
      duration(1),
      tweenEasing(0),
      easingParamCount(0),
      easingParams(nullptr),
      isTween(true),
      displayIndex(0),
      blendFunc(kMMBlendFuncPremultiplied)
{
}

MMFrameData::~MMFrameData() { MM_SAFE_DELETE_ARRAY(easingParams); }

void MMFrameData::copy(const MMBaseData* baseData)
{
    MMBaseData::copy(baseData);
    const MMFrameData* frameData = dynamic_cast<const MMFrameData*>(baseData);
    // A plain pose record ends here with just the pose copied. A self-copy must stop too, because
    // setEasingParams frees the array before reading from its source.
    if (!frameData || frameData == this) return;
    duration = frameData->duration;
    displayIndex = frameData->displayIndex;
    tweenEasing = frameData->tweenEasing;
    setEasingParams(frameData->easingParams, frameData->easingParams ? frameData->easingParamCount : 0);
    blendFunc = frameData->blendFunc;
    isTween = frameData->isTween;
}

void MMFrameData::setEasingParams(const float* params, int count)
{
    MM_SAFE_DELETE_ARRAY(easingParams);
    // Zeroed together with the freed array, so an early return leaves null and 0 in step.
    easingParamCount = 0;
    if (count <= 0 || !params) return;
    easingParams = new float[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i) easingParams[i] = params[i];
    easingParamCount = count;
}

}  // namespace extension
}  // namespace marmot
