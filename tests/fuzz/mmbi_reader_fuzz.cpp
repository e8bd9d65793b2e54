// Feeds arbitrary bytes to the layout reader and to the layout decoder. The
// two must agree on what is a readable file, and a decoded file must write
// back to the same bytes it decodes from again. The first byte's bit 0 puts a
// valid magic in front; its bit 1 reads with every built-in node class (labels,
// sprites, menus, controls, scroll views, particles) over a GL context instead
// of the plain node classes alone.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "extensions/MMBReader/MMBFileLoader.h"
#include "extensions/MMBReader/MMBLayoutDecoder.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMData.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMAutoreleasePool.h"

using namespace marmot;
using namespace marmot::extension;

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Half the inputs get a valid magic, so the fuzzer spends its time past the header.
    std::vector<unsigned char> bytes;
    if (size > 0 && (data[0] & 1)) {
        bytes = {'i', 'b', 'm', 'm'};
        bytes.insert(bytes.end(), data + 1, data + size);
    } else {
        bytes.assign(data, data + size);
    }

    MMBDocument doc;
    std::string error;
    const bool decoded = MMBLayoutDecoder::decode(bytes.data(), bytes.size(), doc, error);
    if (decoded) {
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        MMBDocument again;
        if (!MMBLayoutWriter::write(doc, first, error)) std::abort();
        if (!MMBLayoutDecoder::decode(first.data(), first.size(), again, error)) std::abort();
        if (!MMBLayoutWriter::write(again, second, error) || first != second) std::abort();
    }

    MMNodeLoaderLibrary* library = nullptr;
    if (size > 0 && (data[0] & 2)) {
        fuzz::ensureGL();
        library = MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    } else {
        // Only node classes that need no GL context.
        library = MMNodeLoaderLibrary::library();
        library->registerCCNodeLoader("MMNode", MMNodeLoader::loader());
        library->registerCCNodeLoader("MMBFile", MMBFileLoader::loader());
    }
    MMData* input = new MMData(bytes.data(), bytes.size());
    MMBReader* reader = new MMBReader(library);
    MMNode* root = reader->readNodeGraphFromData(input, nullptr, MMSize(640, 960));
    // A file the decoder refuses never gives a node.
    if (root && !decoded) std::abort();
    if (root) {
        // As a parent's removal does: timelines run as actions and scheduled
        // nodes sit in the scheduler, both of which hold their nodes.
        root->cleanup();
        // A JS-controlled file's root-bound outlets sit in the root's timeline,
        // which the root holds: let go of the timelines.
        MMBReader::cleanUpNodeGraph(root);
    }
    reader->release();
    input->release();
    fuzz::endInput();
    return 0;
}
