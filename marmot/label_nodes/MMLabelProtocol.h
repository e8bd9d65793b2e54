#pragma once
// A node that shows a text: every kind of label answers these two.

namespace marmot {

class MMLabelProtocol {
public:
    virtual ~MMLabelProtocol() = default;
    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;
};

} // namespace marmot
