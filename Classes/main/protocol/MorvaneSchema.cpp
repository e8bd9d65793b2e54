#include "Classes/main/protocol/MorvaneSchema.h"

#include <atomic>

#include "Classes/main/protocol/Morvane.pb.h"

namespace Vx {
namespace Protocol {

namespace {
std::atomic<bool> s_setUp{false};

// Runs the setup during static initialization, before main.
struct MorvaneSchemaStaticSetup {
    MorvaneSchemaStaticSetup() { MorvaneSchema::setup(); }
};
const MorvaneSchemaStaticSetup s_staticSetup;
}  // namespace

void MorvaneSchema::setup()
{
    if (s_setUp.exchange(true)) {
        return;
    }
    // Fatal when the runtime is older than the generated code, or too new to
    // accept it.
    GOOGLE_PROTOBUF_VERIFY_VERSION;
}

bool MorvaneSchema::isSetUp()
{
    return s_setUp.load();
}

int MorvaneSchema::generatedVersion()
{
    return GOOGLE_PROTOBUF_VERSION;
}

int MorvaneSchema::minimumRuntimeVersion()
{
    return GOOGLE_PROTOBUF_MIN_LIBRARY_VERSION;
}

}  // namespace Protocol
}  // namespace Vx
