#pragma once

class CommonInfo;

// What the new-function announcement and its guide panel share.
namespace newfun {

// Posts "uiChangePanel" with `type`; `force` switches even over a panel that
// would refuse the change.
void changePanel(int type, bool force);
// The frame's touch priority just under `priority`, its dimming covering the
// window from the popup at the centre.
void setFramePriority(CommonInfo* frame, int priority);

}  // namespace newfun
