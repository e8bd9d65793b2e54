/*
 * Copies the given record into an autoreleased object; retain it to keep it.
 */
#include "Classes/ui/xianwang/MMXianWangOther.h"

MMXianWangOther* MMXianWangOther::create(const Vx::Protocol::XianWangOther& other)
{
    auto* made = new MMXianWangOther(other);
    made->autorelease();
    return made;
}
