#pragma once
// Placeholder UI effects as armature exports. An effect description
// "<dir>/<name>.effect" is an art description whose frames, in order, are the
// pictures the effect flips through, plus one optional line
//
//   movement play duration=24 loop=true
//
// (name, length in frames at the export's 60 per second, looping). The build
// writes "<dir>/<name>/<name>.ExportJson" (armature <name>: one bone
// "effect" showing the frames in turn during the single movement) and its
// sheet "<name>0.png" / "<name>0.plist" beside it.

#include <string>
#include <vector>

namespace marmot {
namespace tools {

std::vector<std::string> effectOutputFiles(const std::string& outputFolder, const std::string& name);
bool buildEffect(const std::string& outputFolder, const std::string& name, const std::string& descriptionText,
                 const std::string& sourceName, std::string& error);
// The export's JSON text (for tests).
bool effectExportJson(const std::string& name, const std::string& descriptionText, const std::string& sourceName,
                      std::string& json, std::string& error);

} // namespace tools
} // namespace marmot
