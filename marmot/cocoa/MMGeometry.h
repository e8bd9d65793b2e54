/*
 * Value types for two-dimensional layout, with a rectangle built from a point and a size. Points
 * and sizes convert into each other through constructors and assignments, x pairing with width and
 * y with height. The plain constructors and the Make helpers are constexpr, so constants such as
 * the zero values can be built at compile time. Nothing here allocates or owns memory.
 */
#pragma once
// Points, sizes and rectangles in points, 32-bit floats, copied by value.
// Comparisons allow FLT_EPSILON per component; containment and intersection
// include the edges. Rectangles are not normalised.

namespace marmot {

// Needed because MMPoint takes an MMSize by reference before that class is defined; the bodies
// that read its fields are in the source file.
class MMSize;

class MMPoint {
public:
    float x;
    float y;

    constexpr MMPoint() : x(0), y(0) {}
    constexpr MMPoint(float x_, float y_) : x(x_), y(y_) {}
    constexpr MMPoint(const MMPoint& other) = default;
    // Not explicit, so a size can be passed where a point is expected; MMSize has the matching
    // constructor for the other direction.
    MMPoint(const MMSize& size);
    MMPoint& operator=(const MMPoint& other) = default;
    MMPoint& operator=(const MMSize& size);

    MMPoint operator+(const MMPoint& right) const;
    MMPoint operator-(const MMPoint& right) const;
    MMPoint operator-() const;
    MMPoint operator*(float a) const;
    MMPoint operator/(float a) const;

    void setPoint(float x, float y);
    bool equals(const MMPoint& target) const;
    // Euclidean length from the origin, in the same unit as the components.
    float getLength() const;
    // Unit vector; (1, 0) for the zero vector.
    MMPoint normalize() const;
    // Counter-clockwise about pivot by angle radians.
    MMPoint rotateByAngle(const MMPoint& pivot, float angle) const;
};

class MMSize {
public:
    float width;
    float height;

    constexpr MMSize() : width(0), height(0) {}
    constexpr MMSize(float w, float h) : width(w), height(h) {}
    constexpr MMSize(const MMSize& other) = default;
    MMSize(const MMPoint& point);
    MMSize& operator=(const MMSize& other) = default;
    MMSize& operator=(const MMPoint& point);

    MMSize operator+(const MMSize& right) const;
    MMSize operator-(const MMSize& right) const;
    MMSize operator*(float a) const;
    MMSize operator/(float a) const;

    void setSize(float width, float height);
    bool equals(const MMSize& target) const;
};

// Stores one corner and the extent; the far edges are computed as origin plus size. Changing
// origin therefore moves the whole rectangle and keeps its extent. Width and height should not be
// negative, since the tests take the minimum to be the origin.
class MMRect {
public:
    MMPoint origin;
    MMSize size;

    constexpr MMRect() : origin(), size() {}
    constexpr MMRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr MMRect(const MMRect& other) = default;
    MMRect& operator=(const MMRect& other) = default;

    void setRect(float x, float y, float width, float height);
    float getMinX() const;
    float getMidX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMidY() const;
    float getMaxY() const;
    bool equals(const MMRect& rect) const;
    bool containsPoint(const MMPoint& point) const;
    bool intersectsRect(const MMRect& rect) const;
};

// These helpers only forward to the constructors and may be used in constant expressions.
constexpr MMPoint MMPointMake(float x, float y) { return MMPoint(x, y); }
constexpr MMSize MMSizeMake(float width, float height) { return MMSize(width, height); }
constexpr MMRect MMRectMake(float x, float y, float width, float height) { return MMRect(x, y, width, height); }

// Each including unit has its own copy.
constexpr MMPoint MMPointZero = MMPoint(0, 0);
constexpr MMSize MMSizeZero = MMSize(0, 0);
constexpr MMRect MMRectZero = MMRect(0, 0, 0, 0);

}  // namespace marmot
