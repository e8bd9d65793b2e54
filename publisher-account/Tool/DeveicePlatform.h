#pragma once
// The device's model name from the system's machine identifier (uname).

#include <string>

class DeveicePlatform {
public:
    static std::string platform();
    // The model name of a machine identifier; an unknown one comes back as it is.
    static std::string platformForMachine(const std::string& machine);
};
