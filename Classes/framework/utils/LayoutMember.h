#ifndef CLASSES_FRAMEWORK_UTILS_LAYOUTMEMBER_H
#define CLASSES_FRAMEWORK_UTILS_LAYOUTMEMBER_H

#include "marmot/base_nodes/MMNode.h"
#include "marmot/platform/MMCommon.h"

// Binds a layout node to a member of its owner: a node of the member's kind is
// retained (the member's previous node released); a node of another kind is a
// defect of the layout file, logged with the member's name and left unbound,
// so the owner sees a null member instead of a wrong one.
template <typename T>
void bindLayoutMember(T*& member, marmot::MMNode* node, const char* name)
{
    T* typed = dynamic_cast<T*>(node);
    if (typed == nullptr) {
        marmot::MMLog("layout member %s has the wrong node kind; not bound", name);
        return;
    }
    if (typed == member) return;
    typed->retain();
    if (member != nullptr) member->release();
    member = typed;
}

#endif
