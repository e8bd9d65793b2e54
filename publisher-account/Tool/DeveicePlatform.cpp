/*
 * Reads the machine identifier from uname and maps it to a model name through a chain of
 * comparisons; a failed uname call gives an empty string.
 */
#include "publisher-account/Tool/DeveicePlatform.h"

#include <sys/utsname.h>

namespace {

bool beginsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::string DeveicePlatform::platform()
{
    struct utsname system;
    if (::uname(&system) != 0) return std::string();
    return platformForMachine(system.machine);
}

std::string DeveicePlatform::platformForMachine(const std::string& machine)
{
    // A prefix covers a whole family, so iPhone3,1 and iPhone3,3 both match; exact comparison is
    // used where the number after the comma selects the model, as with iPhone7,1 and iPhone7,2.
    if (beginsWith(machine, "iPhone3")) return "iPhone 4";
    if (machine == "iPhone4,1") return "iPhone 4S";
    if (machine == "iPhone5,1" || machine == "iPhone5,2") return "iPhone 5";
    if (machine == "iPhone5,3" || machine == "iPhone5,4") return "iPhone 5C";
    if (beginsWith(machine, "iPhone6")) return "iPhone 5S";
    if (machine == "iPhone7,1") return "iPhone 6 Plus";
    if (machine == "iPhone7,2") return "iPhone 6";
    if (machine == "i386" || machine == "x86_64") return "Simulator";
    return machine;
}
