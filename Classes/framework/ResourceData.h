#ifndef CLASSES_FRAMEWORK_RESOURCEDATA_H
#define CLASSES_FRAMEWORK_RESOURCEDATA_H

#include <string>

// Narrow helpers over the engine's file services for the game's readers.
class ResourceData {
public:
    // Whole file through the file services (search paths, name map, XOR
    // table); false when nothing could be read.
    static bool read(const std::string& name, const char* mode, std::string& out);
    // Full path with the name map applied.
    static std::string fullPath(const std::string& name);
    static std::string writablePath();
    // Standard base64; "" when the text does not decode.
    static std::string base64Decode(const std::string& text);
};

#endif
