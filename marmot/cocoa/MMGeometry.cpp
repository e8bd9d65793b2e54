/*
 * Does the arithmetic, comparisons and hit tests for points, sizes and rectangles. Operators build
 * new values, while the setters and assignments change the object in place. Rectangle tests go
 * through the min and max getters, which work from origin and size at each call, so no cached edge
 * can go stale.
 */
#include "marmot/cocoa/MMGeometry.h"

#include <cfloat>
#include <cmath>

namespace marmot {

namespace {
// NaN compares false, so a NaN component is never "equal".
bool nearlyEqual(float a, float b) { return std::fabs(a - b) < FLT_EPSILON; }
}  // namespace

MMPoint::MMPoint(const MMSize& size) : x(size.width), y(size.height) {}

MMPoint& MMPoint::operator=(const MMSize& size)
{
    setPoint(size.width, size.height);
    return *this;
}

MMPoint MMPoint::operator+(const MMPoint& right) const { return MMPoint(x + right.x, y + right.y); }
MMPoint MMPoint::operator-(const MMPoint& right) const { return MMPoint(x - right.x, y - right.y); }
MMPoint MMPoint::operator-() const { return MMPoint(-x, -y); }
MMPoint MMPoint::operator*(float a) const { return MMPoint(x * a, y * a); }
MMPoint MMPoint::operator/(float a) const { return MMPoint(x / a, y / a); }

void MMPoint::setPoint(float x_, float y_)
{
    x = x_;
    y = y_;
}

// The tolerance is absolute, about 0.00000012. From 1 upward neighbouring floats lie at least that
// far apart, so there the strict comparison amounts to exact equality.
bool MMPoint::equals(const MMPoint& target) const { return nearlyEqual(x, target.x) && nearlyEqual(y, target.y); }

float MMPoint::getLength() const { return std::sqrt(x * x + y * y); }

MMPoint MMPoint::normalize() const
{
    float length = getLength();
    // Keeps the division below from dividing by zero. Other vectors are scaled by their length:
    // (3, 4) has length 5 and gives (0.6, 0.8).
    if (length == 0.f) return MMPoint(1.f, 0.f);
    return *this / length;
}

MMPoint MMPoint::rotateByAngle(const MMPoint& pivot, float angle) const
{
    float s = std::sin(angle), c = std::cos(angle);
    // The turn is made on the offset from the pivot, which is added back afterwards. Turning (2,
    // 1) about (1, 1) by a quarter turn gives the offset (1, 0), turned to (0, 1), so the result
    // is (1, 2) up to rounding.
    float dx = x - pivot.x, dy = y - pivot.y;
    return MMPoint(pivot.x + (c * dx - s * dy), pivot.y + (s * dx + c * dy));
}

MMSize::MMSize(const MMPoint& point) : width(point.x), height(point.y) {}

MMSize& MMSize::operator=(const MMPoint& point)
{
    setSize(point.x, point.y);
    return *this;
}

MMSize MMSize::operator+(const MMSize& right) const { return MMSize(width + right.width, height + right.height); }
MMSize MMSize::operator-(const MMSize& right) const { return MMSize(width - right.width, height - right.height); }
MMSize MMSize::operator*(float a) const { return MMSize(width * a, height * a); }
MMSize MMSize::operator/(float a) const { return MMSize(width / a, height / a); }

void MMSize::setSize(float w, float h)
{
    width = w;
    height = h;
}

bool MMSize::equals(const MMSize& target) const
{
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

void MMRect::setRect(float x, float y, float width, float height)
{
    origin.x = x;
    origin.y = y;
    size.width = width;
    size.height = height;
}

bool MMRect::equals(const MMRect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }

float MMRect::getMinX() const { return origin.x; }
float MMRect::getMidX() const { return origin.x + size.width / 2.0f; }
// Assumes a width that is not negative: origin 10 with width -4 gives a maximum of 6, below the
// minimum, and containsPoint then finds nothing inside.
float MMRect::getMaxX() const { return origin.x + size.width; }
float MMRect::getMinY() const { return origin.y; }
float MMRect::getMidY() const { return origin.y + size.height / 2.0f; }
float MMRect::getMaxY() const { return origin.y + size.height; }

bool MMRect::containsPoint(const MMPoint& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool MMRect::intersectsRect(const MMRect& rect) const
{
    // Tests for a gap on either axis and negates it. The comparisons are strict, so x ranges 0 to
    // 10 and 10 to 15 still meet at 10.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

}  // namespace marmot
