#pragma once
// What a manager makes from its templates belongs to the caller; a test
// holds it in one of these so it is released however the test ends.

#include <memory>

#include "marmot/cocoa/MMObject.h"

namespace managertest {

struct ReleaseDeleter {
    void operator()(marmot::MMObject* object) const
    {
        if (object) object->release();
    }
};
template <typename T>
using Owned = std::unique_ptr<T, ReleaseDeleter>;

}  // namespace managertest
