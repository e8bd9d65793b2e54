#pragma once
// The children of one object or array node of the binary container, by position.

#include <cstring>

#include "extensions/MarmotStudio/Json/MarmotLoader.h"

namespace marmot {
namespace extension {

class MarmotChildren {
public:
    // A null node has no children. The loader must outlive this view.
    MarmotChildren(MarmotLoader* loader, stExpMarmotNode* node)
        : m_loader(loader), m_first(node ? node->GetChildArray(loader) : nullptr), m_count(node ? node->GetChildNum() : 0)
    {
        if (!m_first) m_count = 0;
    }

    int count() const { return m_count; }
    // Child i (0 <= i < count()).
    stExpMarmotNode* at(int i) const { return m_first + i; }
    const char* key(int i) const { return at(i)->GetName(m_loader); }
    const char* value(int i) const { return at(i)->GetValue(m_loader); }
    bool is(int i, const char* name) const { return std::strcmp(key(i), name) == 0; }

private:
    MarmotLoader* m_loader;
    stExpMarmotNode* m_first;
    int m_count;
};

}  // namespace extension
}  // namespace marmot
