#pragma once
// One finger on the screen, kept by the GL view in a slot for the touch's life.

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

// Points are in view coordinates (origin top left, design units) unless the
// name says otherwise; the plain getters convert to GL coordinates through
// the director.
class MMTouch : public MMObject {
public:
    MMTouch();

    MMPoint getLocation() const;
    MMPoint getPreviousLocation() const;
    MMPoint getStartLocation() const;
    // Current minus previous location, in GL coordinates.
    MMPoint getDelta() const;

    MMPoint getLocationInView() const { return m_point; }
    MMPoint getPreviousLocationInView() const { return m_prevPoint; }
    MMPoint getStartLocationInView() const { return m_startPoint; }

    // Called for every event of the touch: the current point becomes the
    // previous one; the first call also fixes the start point.
    void setTouchInfo(int id, float x, float y);
    int getID() const { return m_nId; }

    // When the touch's latest event, and its first (the press), were made, in
    // seconds on the engine clock (MMTime::monotonicSeconds): the time the
    // window stamped on the input, not when the game got to it. 0 until set.
    double getTime() const { return m_time; }
    double getStartTime() const { return m_startTime; }
    // Called with each event's time; the first call also fixes the start time.
    void setTime(double seconds);

private:
    int m_nId;
    bool m_startPointCaptured;
    MMPoint m_startPoint;
    MMPoint m_point;
    MMPoint m_prevPoint;
    bool m_startTimeCaptured = false;
    double m_startTime = 0;
    double m_time = 0;
};

}  // namespace marmot
