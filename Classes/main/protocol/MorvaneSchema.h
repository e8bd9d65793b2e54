#pragma once

namespace Vx {
namespace Protocol {

// Start-up of the wire schema. The generated classes bring their default
// instances (built before main, never torn down) and the enum validity tests
// themselves; what is left is the check that the protocol runtime linked into
// the process accepts the code generated from Morvane.proto. A runtime that
// does not stops the program with the runtime's fatal message.
class MorvaneSchema {
public:
    // Runs the check once; later calls return at once. Also run by a static
    // object before main, so code that starts earlier may call it itself.
    static void setup();
    static bool isSetUp();
    // Runtime version the generated code was built for (major*1000000 +
    // minor*1000 + patch), and the oldest runtime it accepts.
    static int generatedVersion();
    static int minimumRuntimeVersion();
};

}  // namespace Protocol
}  // namespace Vx
