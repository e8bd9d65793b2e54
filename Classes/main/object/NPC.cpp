/*
 * Sets a companion's starting values; copying only adds a reference.
 */
#include "Classes/main/object/NPC.h"

NPC::NPC()
{
    potential = "0";
    activatedMifaIndex = 0;
}

marmot::MMObject* NPC::copyWithZone(marmot::MMZone* zone)
{
    (void)zone;
    retain();
    return this;
}
