// layoutc: compiles the text form of a layout (JSON) into a ".mmbi" file, and
// decodes a ".mmbi" file back into the text form.
//   layoutc compile <in.mmb.json> -o <out.mmbi> [--resources <dir>]
//   layoutc decode <in.mmbi> [-o <out.mmb.json>]
// With --resources, every nested layout the file names must be in that folder.
#include "extensions/MMBReader/MMBLayoutDecoder.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutJson.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace marmot::extension;

// Returns 2, while a run that fails on its files returns 1, so a script can tell a wrong command
// line from bad input.
int usage()
{
    std::cerr << "usage: layoutc compile <in.mmb.json> -o <out.mmbi> [--resources <dir>]\n"
                 "       layoutc decode <in.mmbi> [-o <out.mmb.json>]\n";
    return 2;
}

// Opens in binary mode so that no newline translation changes the bytes of a ".mmbi". An empty
// file still succeeds with an empty string, which leaves the verdict to the JSON reader or the
// decoder.
bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const void* data, size_t size)
{
    // Write beside the target and rename, so a failed run leaves no half file.
    const std::string tmp = path + ".tmp";
    {
        // The enclosing block ends the stream's life, which flushes and closes the temporary file
        // before the rename moves it into place.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The program name, the command and the input take the first three places; options start at
    // index 3.
    if (argc < 3) return usage();
    const std::string command = argv[1];
    const std::string input = argv[2];
    std::string output;
    std::string resources;
    for (int i = 3; i < argc; ++i) {
        // An option counts only when a value follows it, so a trailing "-o" ends in the usage
        // text. A repeated option keeps its last value.
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc && command == "compile") {
            resources = argv[++i];
        } else {
            return usage();
        }
    }

    std::string text;
    if (!readFile(input, text)) {
        std::cerr << "layoutc: can't read " << input << "\n";
        return 1;
    }

    if (command == "compile") {
        // The output name is required here, while decode can do without it and print to standard
        // output.
        if (output.empty()) return usage();
        MMBDocument doc;
        std::string error;
        std::vector<uint8_t> bytes;
        // The order matters: the text fills the document, the nested layouts are then resolved in
        // it, and only then is it turned into bytes. The first step to fail stops the chain, so
        // the error belongs to that step and the target file stays untouched.
        if (!MMBLayoutJson::fromJson(text, doc, error) ||
            !MMBLayoutJson::resolveNestedLayouts(doc, resources, error) || !MMBLayoutWriter::write(doc, bytes, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        if (!writeFile(output, bytes.data(), bytes.size())) {
            std::cerr << "layoutc: can't write " << output << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "decode") {
        MMBDocument doc;
        std::string error;
        if (!MMBLayoutDecoder::decode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), doc, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        const std::string json = MMBLayoutJson::toJson(doc);
        if (output.empty()) {
            std::cout << json;
            return 0;
        }
        if (!writeFile(output, json.data(), json.size())) {
            std::cerr << "layoutc: can't write " << output << "\n";
            return 1;
        }
        return 0;
    }
    return usage();
}
