/*
 * Wraps an integer tag in a reference-counted object; create hands it out autoreleased, so a
 * holder must retain it to keep it.
 */
#include "extensions/MarmotStudio/ActionTimeline/TimelineActionData.h"

namespace marmotstudio {
namespace timeline {

TimelineActionData* TimelineActionData::create(int actionTag)
{
    TimelineActionData* ret = new TimelineActionData();
    if (ret->init(actionTag)) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

TimelineActionData::TimelineActionData() : m_actionTag(0) {}

TimelineActionData::~TimelineActionData() {}

void TimelineActionData::setActionTag(int actionTag)
{
    m_actionTag = actionTag;
}

int TimelineActionData::getActionTag() const
{
    return m_actionTag;
}

bool TimelineActionData::init(int actionTag)
{
    m_actionTag = actionTag;
    // The result is true for any tag, so create does not reach its null branch.
    return true;
}

}  // namespace timeline
}  // namespace marmotstudio
