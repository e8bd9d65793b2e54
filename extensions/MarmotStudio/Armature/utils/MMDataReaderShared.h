#pragma once
// What the three armature file readers share: version thresholds, timeline
// fix-ups and the check on paths that a file names.

#include <string>

namespace marmot {
namespace extension {

class MMFrameData;
class MMMovementBoneData;
struct _DataInfo;

namespace readershared {

// Below: frames carry a length ("dr") instead of a start, and a closing frame is appended.
const float kVersionCombined = 0.3f;
// Below: the skews of consecutive frames are unwound.
const float kVersionChangeRotationRange = 1.0f;
// From: colours are read from "color".
const float kVersionColorReading = 1.1f;
// XML from: positions and pivots in the "marmot_" attributes.
const float kVersion2_0 = 2.0f;

// Brings consecutive frames less than pi apart where one turn suffices, last pair first.
void unwindSkews(MMMovementBoneData* movBoneData);
// Older files give frame lengths: the frame starts where the timeline ends so far, and the
// timeline grows by its length. False (with the error set) past the longest timeline.
bool accumulateFrame(MMMovementBoneData* movBoneData, MMFrameData* frameData, _DataInfo* dataInfo);
// Appends a copy of the last frame starting at the timeline's duration (nothing without frames).
void appendClosingFrame(MMMovementBoneData* movBoneData);
// The text up to its last "." (all of it without one).
std::string cutExtension(const std::string& name);

}  // namespace readershared
}  // namespace extension
}  // namespace marmot
