#pragma once
// Point arithmetic helpers ("mmp" functions).

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

inline MMPoint mmp(float x, float y) { return MMPoint(x, y); }
inline MMPoint mmpNeg(const MMPoint& v) { return MMPoint(-v.x, -v.y); }
inline MMPoint mmpAdd(const MMPoint& v1, const MMPoint& v2) { return MMPoint(v1.x + v2.x, v1.y + v2.y); }
inline MMPoint mmpSub(const MMPoint& v1, const MMPoint& v2) { return MMPoint(v1.x - v2.x, v1.y - v2.y); }
inline MMPoint mmpMult(const MMPoint& v, float s) { return MMPoint(v.x * s, v.y * s); }
inline MMPoint mmpMidpoint(const MMPoint& v1, const MMPoint& v2) { return mmpMult(mmpAdd(v1, v2), 0.5f); }
inline float mmpDot(const MMPoint& v1, const MMPoint& v2) { return v1.x * v2.x + v1.y * v2.y; }
inline float mmpCross(const MMPoint& v1, const MMPoint& v2) { return v1.x * v2.y - v1.y * v2.x; }
inline MMPoint mmpPerp(const MMPoint& v) { return MMPoint(-v.y, v.x); }

float mmpLength(const MMPoint& v);
float mmpLengthSQ(const MMPoint& v);
float mmpDistance(const MMPoint& v1, const MMPoint& v2);
// Unit vector; (1, 0) for the zero vector.
MMPoint mmpNormalize(const MMPoint& v);
MMPoint mmpForAngle(float a);
// atan2(y, x) in radians.
float mmpToAngle(const MMPoint& v);
MMPoint mmpFromSize(const MMSize& s);
MMPoint mmpLerp(const MMPoint& a, const MMPoint& b, float alpha);
// Orders the bounds first, so clampf(5, 10, 0) is 5.
float clampf(float value, float min_inclusive, float max_inclusive);
MMPoint mmpClamp(const MMPoint& p, const MMPoint& min_inclusive, const MMPoint& max_inclusive);
MMPoint mmpRotateByAngle(const MMPoint& v, const MMPoint& pivot, float angle);
bool mmpFuzzyEqual(const MMPoint& a, const MMPoint& b, float variance);

// Lines A-B and C-D: true when they meet, with hit = A + S·(B−A) = C + T·(D−C).
// S and T within [0, 1] mean the hit lies on both segments (not checked here).
bool mmpLineIntersect(const MMPoint& A, const MMPoint& B, const MMPoint& C, const MMPoint& D, float* S, float* T);
// Whether the segments A-B and C-D meet.
bool mmpSegmentIntersect(const MMPoint& A, const MMPoint& B, const MMPoint& C, const MMPoint& D);

}  // namespace marmot
