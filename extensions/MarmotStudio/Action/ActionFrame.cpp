/*
 * Base for keyframes that turn themselves into timed actions. A subclass builds its action in
 * getAction(duration) and passes it through getEasingAction, which wraps it in the curve chosen by
 * m_easingType. The easing type and any parameters must therefore be set before getAction is
 * called, as later changes do not touch an action already made.
 */
#include "extensions/MarmotStudio/Action/ActionFrame.h"

#include <cstddef>

#include "extensions/MarmotStudio/Action/MMEaseBezierAction.h"
#include "extensions/MarmotStudio/Action/MMEaseCircleActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseCircleActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseCircleActionOut.h"
#include "extensions/MarmotStudio/Action/MMEaseCubicActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseCubicActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseCubicActionOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionOut.h"
#include "marmot/actions/MMEaseBackIn.h"
#include "marmot/actions/MMEaseBackInOut.h"
#include "marmot/actions/MMEaseBackOut.h"
#include "marmot/actions/MMEaseBounceIn.h"
#include "marmot/actions/MMEaseBounceInOut.h"
#include "marmot/actions/MMEaseBounceOut.h"
#include "marmot/actions/MMEaseElasticIn.h"
#include "marmot/actions/MMEaseElasticInOut.h"
#include "marmot/actions/MMEaseElasticOut.h"
#include "marmot/actions/MMEaseExponentialIn.h"
#include "marmot/actions/MMEaseExponentialInOut.h"
#include "marmot/actions/MMEaseExponentialOut.h"
#include "marmot/actions/MMEaseSineIn.h"
#include "marmot/actions/MMEaseSineInOut.h"
#include "marmot/actions/MMEaseSineOut.h"
#include "marmot/platform/MMCommon.h"

namespace marmot {
namespace extension {

// Easing type 0 has no case in getEasingAction, so a new frame plays its action without easing.
ActionFrame::ActionFrame() : m_frameType(0), m_frameIndex(0), m_easingType(0) {}

ActionFrame::~ActionFrame() {}

// Fallback for a subclass that does not override it: it logs and returns nullptr, so callers must
// be ready for a null action.
MMActionInterval* ActionFrame::getAction(float duration)
{
    (void)duration;
    MMLog("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// Ignores the source frame and calls the virtual one-argument form, so a subclass that overrides
// only that one still yields its own action here. A frame whose action depends on where it starts
// has to override this form too.
MMActionInterval* ActionFrame::getAction(float duration, ActionFrame* srcFrame)
{
    (void)srcFrame;
    return getAction(duration);
}

// Replaces the whole list. The values are read only for easing type -1, and their number is not
// checked here.
void ActionFrame::setEasingParameter(std::vector<float> parameter)
{
    m_easingParameter = parameter;
}

// Types 1 to 30 run in groups of three, ease-in, ease-out, then both: 4, 5 and 6 are the quadratic
// ones, 28, 29 and 30 the bounces. The numbers are stored in files, so they must keep their
// meaning.
MMActionInterval* ActionFrame::getEasingAction(MMActionInterval* action)
{
    // Lets a subclass pass on the result of a failed create without checking it first.
    if (action == nullptr) return nullptr;
    switch (m_easingType) {
    case 1: return MMEaseSineIn::create(action);
    case 2: return MMEaseSineOut::create(action);
    case 3: return MMEaseSineInOut::create(action);
    case 4: return MMEaseQuadraticActionIn::create(action);
    case 5: return MMEaseQuadraticActionOut::create(action);
    case 6: return MMEaseQuadraticActionInOut::create(action);
    case 7: return MMEaseCubicActionIn::create(action);
    case 8: return MMEaseCubicActionOut::create(action);
    case 9: return MMEaseCubicActionInOut::create(action);
    case 10: return MMEaseQuarticActionIn::create(action);
    // The tool has no quartic ease-out; its files ask for 11 and get the quadratic one.
    case 11: return MMEaseQuadraticActionOut::create(action);
    case 12: return MMEaseQuarticActionInOut::create(action);
    case 13: return MMEaseQuinticActionIn::create(action);
    case 14: return MMEaseQuinticActionOut::create(action);
    case 15: return MMEaseQuinticActionInOut::create(action);
    case 16: return MMEaseExponentialIn::create(action);
    case 17: return MMEaseExponentialOut::create(action);
    case 18: return MMEaseExponentialInOut::create(action);
    case 19: return MMEaseCircleActionIn::create(action);
    case 20: return MMEaseCircleActionOut::create(action);
    case 21: return MMEaseCircleActionInOut::create(action);
    case 22: return MMEaseElasticIn::create(action);
    case 23: return MMEaseElasticOut::create(action);
    case 24: return MMEaseElasticInOut::create(action);
    case 25: return MMEaseBackIn::create(action);
    case 26: return MMEaseBackOut::create(action);
    case 27: return MMEaseBackInOut::create(action);
    case 28: return MMEaseBounceIn::create(action);
    case 29: return MMEaseBounceOut::create(action);
    case 30: return MMEaseBounceInOut::create(action);
    // The one type with a curve of its own, described by the four numbers in m_easingParameter.
    case -1: {
        MMEaseBezierAction* bezier = MMEaseBezierAction::create(action);
        // A file that lists fewer than four control values gets 0 for the missing ones.
        float p[4] = {0, 0, 0, 0};
        // Both limits matter: the first keeps a longer list from overrunning p, the second keeps a
        // shorter one from being read past its end. {0.2, 0.8} gives 0.2, 0.8, 0, 0, and a fifth
        // value is ignored.
        for (std::size_t i = 0; i < 4 && i < m_easingParameter.size(); ++i) p[i] = m_easingParameter[i];
        bezier->setBezierParamer(p[0], p[1], p[2], p[3]);
        return bezier;
    }
    // An unknown type, such as 0 or 31, gives back the action itself, unwrapped, so it still runs
    // at an even pace.
    default: return action;
    }
}

}  // namespace extension
}  // namespace marmot
