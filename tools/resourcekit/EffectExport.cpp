/*
 * Turns an effect description into armature JSON and, for a build, the sprite sheet it refers to.
 * readDescription takes out the movement line and hands the rest to parseArt; exportJson then
 * writes bone, timeline and texture entries from the result. effectExportJson stops at the text,
 * while buildEffect also paints and packs the frames and writes the files. The sheet is found by
 * name plus "0", so exportJson, effectOutputFiles and buildEffect must keep to the same naming.
 */
#include "tools/resourcekit/EffectExport.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/resourcekit/ArtDescription.h"
#include "tools/resourcekit/ArtPainter.h"
#include "tools/resourcekit/FileOutput.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

namespace marmot {
namespace tools {

namespace {

// These defaults hold when the description has no movement line, or one that omits an attribute.
struct Movement {
    std::string name = "play";
    int duration = 24;
    bool loop = true;
};

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string stem(const std::string& frameName)
{
    // Cuts at the last dot only: "a.b.png" becomes "a.b". The texture entries use this short name,
    // while the bone's display list keeps the full one.
    const size_t dot = frameName.rfind('.');
    return dot == std::string::npos ? frameName : frameName.substr(0, dot);
}

// Splits the movement line off; the rest is an art description.
bool readDescription(const std::string& text, const std::string& sourceName, Movement& movement,
                     ArtDescription& art, std::string& error)
{
    std::istringstream in(text);
    std::string line, rest;
    int lineNo = 0;
    bool seen = false;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> words;
        if (!splitArtWords(line, words, error)) {
            // splitArtWords has put its message into error, and the place is added in front of it.
            error = sourceName + ":" + std::to_string(lineNo) + ": " + error;
            return false;
        }
        if (words.empty() || words[0] != "movement") {
            rest += line + "\n";
            continue;
        }
        rest += "\n";  // keeps the line numbers of the art description
        const std::string where = sourceName + ":" + std::to_string(lineNo);
        // Refuses a second movement line as well as one without a name.
        if (seen || words.size() < 2) {
            error = where + ": one \"movement <name> ...\" line at most";
            return false;
        }
        seen = true;
        movement.name = words[1];
        for (size_t i = 2; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w.compare(0, 9, "duration=") == 0) {
                // atoi gives 0 for text that is no number, so "duration=abc" is caught by the
                // range check.
                movement.duration = std::atoi(w.c_str() + 9);
                if (movement.duration < 1 || movement.duration > 6000) {
                    error = where + ": duration must be 1 to 6000 frames";
                    return false;
                }
            } else if (w == "loop=true" || w == "loop=false") {
                movement.loop = w == "loop=true";
            } else {
                error = where + ": unknown movement attribute \"" + w + "\" (duration=, loop=)";
                return false;
            }
        }
    }
    if (!parseArt(rest, sourceName, art, error)) return false;
    // Refusing an empty frame list also protects exportJson, which divides by the number of
    // frames.
    if (art.frames.empty() || !art.fonts.empty() || !art.atlases.empty()) {
        error = sourceName + ": an effect needs frames (and only frames)";
        return false;
    }
    return true;
}

std::string exportJson(const std::string& name, const Movement& m, const ArtDescription& art)
{
    const int count = static_cast<int>(art.frames.size());
    // Each picture gets the same whole number of frames, so the real length can differ from the
    // requested one: 24 over 5 pictures gives steps of 4 and a total of 20, while 3 over 5 gives
    // steps of 1 and a total of 5. The movement's length is written as step * count to match the
    // timeline.
    const int step = std::max(1, m.duration / count);
    std::ostringstream out;
    out << "{\"content_scale\":1,\"armature_data\":[{\"strVersion\":\"1.6.0.0\",\"version\":1.6,\"name\":"
        << quoted(name) << ",\"bone_data\":[{\"name\":\"effect\",\"parent\":\"\",\"x\":0,\"y\":0,\"kX\":0,\"kY\":0,"
        << "\"cX\":1,\"cY\":1,\"z\":0,\"display_data\":[";
    for (int i = 0; i < count; ++i) {
        out << (i ? "," : "") << "{\"name\":" << quoted(art.frames[i].name)
            << ",\"displayType\":0,\"skin_data\":[{\"x\":0,\"y\":0,\"kX\":0,\"kY\":0,\"cX\":1,\"cY\":1}]}";
    }
    out << "]}]}],\"animation_data\":[{\"name\":" << quoted(name) << ",\"mov_data\":[{\"name\":" << quoted(m.name)
        << ",\"dr\":" << step * count << ",\"to\":0,\"drTW\":" << step * count << ",\"lp\":"
        << (m.loop ? "true" : "false") << ",\"twE\":0,\"sc\":1,\"mov_bone_data\":[{\"name\":\"effect\",\"dl\":0,"
        << "\"frame_data\":[";
    for (int i = 0; i < count; ++i) {
        // A gentle pulse, so a still screenshot still tells the frames apart.
        const double scale = (i % 2) ? 1.1 : 1.0;
        // dI is the position in the display list above, so both loops must go through the frames
        // in the same order. Three pictures over 24 frames start at 0, 8 and 16.
        out << (i ? "," : "") << "{\"x\":0,\"y\":0,\"kX\":0,\"kY\":0,\"cX\":" << scale << ",\"cY\":" << scale
            << ",\"z\":0,\"dI\":" << i << ",\"twE\":0,\"fi\":" << i * step << ",\"dr\":" << step
            << ",\"tweenFrame\":true}";
    }
    out << "]}]}]}],\"texture_data\":[";
    for (int i = 0; i < count; ++i) {
        const ArtFrame& f = art.frames[i];
        out << (i ? "," : "") << "{\"name\":" << quoted(stem(f.name)) << ",\"width\":" << f.width
            << ",\"height\":" << f.height << ",\"pX\":0.5,\"pY\":0.5}";
    }
    // Bare file names without a folder, since the sheet is written beside the JSON.
    out << "],\"config_file_path\":[" << quoted(name + "0.plist") << "],\"config_png_path\":["
        << quoted(name + "0.png") << "]}";
    return out.str();
}

} // namespace

std::vector<std::string> effectOutputFiles(const std::string& outputFolder, const std::string& name)
{
    const std::string base = outputFolder + "/" + name;
    // buildEffect takes the first entry as the path of the JSON, so the order matters.
    return {base + ".ExportJson", base + "0.png", base + "0.plist"};
}

bool effectExportJson(const std::string& name, const std::string& descriptionText, const std::string& sourceName,
                      std::string& json, std::string& error)
{
    Movement movement;
    ArtDescription art;
    // On failure json keeps whatever the caller had in it.
    if (!readDescription(descriptionText, sourceName, movement, art, error)) return false;
    json = exportJson(name, movement, art);
    return true;
}

bool buildEffect(const std::string& outputFolder, const std::string& name, const std::string& descriptionText,
                 const std::string& sourceName, std::string& error)
{
    Movement movement;
    ArtDescription art;
    if (!readDescription(descriptionText, sourceName, movement, art, error)) return false;
    SpriteSheetPacker packer;
    for (const ArtFrame& f : art.frames) packer.addFrame(f.name, f.width, f.height, paintFrame(f));
    // Packing needs all the frames added first, and it must succeed before anything is written to
    // disk.
    if (!packer.pack(art.padding, art.maxSize)) {
        error = sourceName + ": the frames do not fit a sheet";
        return false;
    }
    const std::vector<std::string> files = effectOutputFiles(outputFolder, name);
    // The sheet goes first and a failure there skips the JSON, so new JSON is not written without
    // its pictures. If only the JSON fails, the sheet files stay on disk.
    if (!packer.writeFiles(outputFolder, name + "0", art.format) ||
        !writeFile(files[0], exportJson(name, movement, art))) {
        error = outputFolder + ": cannot write the effect";
        return false;
    }
    return true;
}

} // namespace tools
} // namespace marmot
