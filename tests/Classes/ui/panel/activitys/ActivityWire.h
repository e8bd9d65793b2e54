#pragma once
// What both activity suites put on the wire: the collection status reply's
// message type, and an award as the pages preview it.

#include <cstdint>

#include "Classes/main/protocol/Morvane.pb.h"

namespace activitytest {

constexpr int kCollectionStatus = 343;

inline Vx::Protocol::Award award(int kind, int64_t typeId, int count)
{
    Vx::Protocol::Award wire;
    wire.set_entitytype(Vx::Protocol::EntityType(kind));
    wire.set_preview(true);
    wire.set_satisfied(true);
    wire.mutable_shadowentity()->set_typeid_(typeId);
    wire.mutable_shadowentity()->set_count(count);
    return wire;
}

}  // namespace activitytest
