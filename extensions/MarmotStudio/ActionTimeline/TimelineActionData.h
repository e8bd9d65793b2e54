#pragma once
// The action tag of a widget read from a JSON widget layout, kept as the
// widget's user object so that timelines can find the widget again.

#include "marmot/cocoa/MMObject.h"

namespace marmotstudio {
namespace timeline {

class TimelineActionData : public marmot::MMObject {
public:
    // Autoreleased record holding the tag, or null.
    static TimelineActionData* create(int actionTag);

    TimelineActionData();
    ~TimelineActionData() override;

    virtual void setActionTag(int actionTag);
    virtual int getActionTag() const;
    // Stores the tag; true.
    virtual bool init(int actionTag);

protected:
    int m_actionTag;
};

}  // namespace timeline
}  // namespace marmotstudio
