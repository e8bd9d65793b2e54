// Feeds arbitrary bytes to the image decoders (PNG, JPEG, WebP and TIFF,
// recognised from the bytes) and uploads what they accept as a texture.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "marmot/platform/MMImage.h"
#include "marmot/textures/MMTexture2D.h"

using namespace marmot;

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
    fuzz::ensureGL();
    if (size > 1 << 20) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    MMImage* image = new MMImage();
    if (image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()))) {
        MMTexture2D* texture = new MMTexture2D();
        texture->initWithImage(image);
        texture->release();
    }
    image->release();
    fuzz::endInput();
    return 0;
}
