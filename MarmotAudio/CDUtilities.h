#pragma once
// Turns the path given to the music channels and the effect loader into a file path.

#include <string>

namespace MarmotAudio {

class CDUtilities {
public:
    // An absolute path is kept; a relative one is looked up in the application's
    // resource folder and returned unchanged when it is not there.
    static std::string fullPathFromRelativePath(const std::string& path);

    // The resource folder relative paths are looked up in (the current folder by default).
    static void setResourceRoot(const std::string& root);
    static const std::string& resourceRoot();
};

}  // namespace MarmotAudio
