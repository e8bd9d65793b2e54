#pragma once

#include <string>

#include "marmot/support/MMPlistValue.h"

namespace marmot {

// Writes property lists in the XML form.
class MMPlistWriter {
public:
    static std::string toXML(const MMPlistValue& root);

    // Writes the XML form to the path through a temporary file that is synced
    // and renamed over the target, so a crash leaves either the old or the new
    // file. False (with the reason) when any step fails. `mode` is the new
    // file's permission bits (before the umask).
    static bool writeFile(const MMPlistValue& root, const std::string& path, std::string* error = nullptr,
                          unsigned int mode = 0644);
};

} // namespace marmot
