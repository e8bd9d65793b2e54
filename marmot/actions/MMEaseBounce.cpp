/*
 * Gives the bounce eases one shared curve as a member.
 */
#include "marmot/actions/MMEaseBounce.h"

#include "marmot/actions/MMBounceTime.h"

namespace marmot {

float MMEaseBounce::bounceTime(float time)
{
    // Qualified, as the bare name would call this member again.
    return ::marmot::bounceTime(time);
}

} // namespace marmot
