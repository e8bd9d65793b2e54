// resgen: makes the generated resources from their text sources.
//   resgen art <output> <description.art>...    sheet, image or bitmap font
//   resgen plist <output.dat> <fragment>...      .words / .lists fragments
//   resgen table <output.csv> <fragment.csv>...  one CSV table
//   resgen effect <folder> <name> <description.effect>
//   resgen sound <output> <description.sound>
// Each command writes its outputs whole or not at all and exits non-zero with
// "file:line: why" on the first fault.
#include <iostream>
#include <string>
#include <vector>

#include "tools/resourcekit/ArtBuilder.h"
#include "tools/resourcekit/ArtDescription.h"
#include "tools/resourcekit/EffectExport.h"
#include "tools/resourcekit/FileOutput.h"
#include "tools/resourcekit/SoundMaker.h"
#include "tools/resourcekit/TextFragments.h"

using namespace marmot::tools;

namespace {

// Returns 2 for a wrong command line; fail() returns 1 for a fault in the work itself.
int usage()
{
    std::cerr << "usage: resgen art <output> <description.art>...\n"
                 "       resgen plist <output.dat> <fragment.words|.lists>...\n"
                 "       resgen table <output.csv> <fragment.csv>...\n"
                 "       resgen effect <folder> <name> <description.effect>\n"
                 "       resgen sound <output> <description.sound>\n";
    return 2;
}

// Appends the files in the order given, which is also the order in which they are parsed or
// merged. The path becomes the fragment's name, and for art that name is the "file" part of each
// "file:line" message.
bool readFragments(const std::vector<std::string>& paths, std::vector<TextFragment>& out, std::string& error)
{
    for (const std::string& path : paths) {
        TextFragment fragment;
        fragment.name = path;
        if (!readFile(path, fragment.text)) {
            error = path + ": cannot read";
            return false;
        }
        out.push_back(std::move(fragment));
    }
    return true;
}

// Hands back the exit code so that each command can print its message and leave main in one
// statement.
int fail(const std::string& error)
{
    std::cerr << "resgen: " << error << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Guarantees at least one entry in the inputs, so the commands below that need a fixed number
    // only compare the count.
    if (argc < 4) return usage();
    const std::string command = argv[1];
    const std::string output = argv[2];
    const std::vector<std::string> inputs(argv + 3, argv + argc);
    std::string error;

    if (command == "art") {
        ArtDescription description;
        std::vector<TextFragment> fragments;
        if (!readFragments(inputs, fragments, error)) return fail(error);
        // All fragments go into one description, so they share one set of frame names and may hold
        // one "sheet" line between them. Drawing waits until the last one has parsed, so a fault
        // in any fragment leaves the output files as they were.
        for (const TextFragment& f : fragments) {
            if (!parseArt(f.text, f.name, description, error)) return fail(error);
        }
        if (!buildArt(output, description, error)) return fail(error);
        return 0;
    }
    if (command == "plist" || command == "table") {
        std::vector<TextFragment> fragments;
        if (!readFragments(inputs, fragments, error)) return fail(error);
        std::string text;
        const bool ok = command == "plist" ? mergePlistFragments(fragments, text, error)
                                           : mergeTableFragments(fragments, text, error);
        // The merged text is held in memory and written only after the whole merge has succeeded.
        if (!ok) return fail(error);
        if (!writeFile(output, text)) return fail(output + ": cannot write");
        return 0;
    }
    if (command == "effect") {
        // For this command the second argument is a folder; the inputs are then the effect's name
        // followed by the path of its description.
        if (inputs.size() != 2) return usage();
        std::string text;
        if (!readFile(inputs[1], text)) return fail(inputs[1] + ": cannot read");
        if (!buildEffect(output, inputs[0], text, inputs[1], error)) return fail(error);
        return 0;
    }
    if (command == "sound") {
        if (inputs.size() != 1) return usage();
        std::string text;
        if (!readFile(inputs[0], text)) return fail(inputs[0] + ": cannot read");
        SoundSpec spec;
        // Parsing has to succeed before the sound is synthesized, since the spec is the only thing
        // synthesize() gets.
        if (!parseSound(text, inputs[0], spec, error)) return fail(error);
        if (!writeSound(output, synthesize(spec), error)) return fail(error);
        return 0;
    }
    return usage();
}
