#pragma once
// Turns an art description into resource files. What is made depends on the
// output name (the description's name without ".art"):
//   image/ui/common/commonUI   -> commonUI.png + commonUI.plist (a sprite sheet)
//   image/ui/loading.png       -> loading.png (one frame, or one "atlas" line)
//   image/ui/bg/main.jpg       -> main.jpg (one frame, no alpha)
//   fonts/number.fnt           -> number.fnt + number.png (one "font" line)

#include <string>
#include <vector>

#include "tools/resourcekit/ArtDescription.h"

namespace marmot {
namespace tools {

enum class ArtOutputKind { Sheet, Image, Font };

ArtOutputKind artOutputKind(const std::string& outputBase);
// The files a build of `outputBase` writes.
std::vector<std::string> artOutputFiles(const std::string& outputBase);
// Draws and writes; false with a message when the description does not fit
// the output kind or a file cannot be written.
bool buildArt(const std::string& outputBase, const ArtDescription& description, std::string& error);

} // namespace tools
} // namespace marmot
