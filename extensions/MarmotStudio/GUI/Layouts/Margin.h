#pragma once
// The four gaps a linear or relative layout keeps around a child.

namespace marmot {
namespace ui {

class Margin {
public:
    float left;
    float top;
    float right;
    float bottom;

    Margin() : left(0), top(0), right(0), bottom(0) {}
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    Margin(const Margin& other) : left(other.left), top(other.top), right(other.right), bottom(other.bottom) {}
    Margin& operator=(const Margin& other)
    {
        setMargin(other.left, other.top, other.right, other.bottom);
        return *this;
    }
    void setMargin(float l, float t, float r, float b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
};

// Every unit that sees the widget declarations keeps its own zero margin, as it
// does its zero point, size and rectangle.
static const Margin MarginZero = Margin();

} // namespace ui
} // namespace marmot
