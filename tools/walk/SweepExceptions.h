#pragma once
// The tap sweep's exception tables (Sweep.h): the controls that may do
// nothing, or be gone when the sweep comes back for them, and the double
// clicks known to send a request twice until their mend comes. Each entry
// names the screens it holds for (a control of what a tap opened counts on
// the screen of that tap) and its design's reason.

#include <string>
#include <vector>

namespace marmot {
class MMNode;
}

namespace sweep {

// The reason a control may do nothing, asked before its tap with the
// control itself ("" none).
std::string excuseOf(const std::string& screen, const std::string& control, marmot::MMNode* node);
// The reason a tap's effect may show nothing (a detail asked for of a kind
// that has none; "" none).
std::string excuseOfEffect(const std::string& screen, const std::string& effect);
// The reason a control may be gone when the sweep comes back for it ("" none).
std::string excuseOfGone(const std::string& screen, const std::string& control);
// The reason a double click of a control that costs something is known to
// send a second request ("" none).
std::string expectedDouble(const std::string& screen, const std::string& control);
// The controls (parts of their descriptions in the results) whose double
// click on `screen` is expected to send a second request.
std::vector<std::string> expectedDoublesOn(const std::string& screen);

}  // namespace sweep
