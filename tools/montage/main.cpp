// marmot-montage: lays PNG screenshots out on one sheet, each scaled down by
// a whole factor (the mean of each block of pixels), in rows of a fixed
// number of columns with a gap between them.
//   marmot-montage -o <out.png> [--columns N] [--scale K] <shot.png>...
// Exits non-zero, saying why, when a shot cannot be read or the shots differ
// in size.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tools/resourcekit/FileOutput.h"
#include "tools/resourcekit/ImageCodec.h"

namespace {

struct Image {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
};

constexpr int kGap = 8;
constexpr uint8_t kBackground[3] = {32, 32, 36};

int usage()
{
    std::cerr << "usage: marmot-montage -o <out.png> [--columns N] [--scale K] <shot.png>...\n";
    return 2;
}

bool readImage(const std::string& path, Image& image)
{
    std::string bytes;
    return marmot::tools::readFile(path, bytes) &&
           marmot::tools::decodePng(bytes, image.rgba, image.width, image.height);
}

// Positive whole number, or 0 when the text is not one.
int wholeNumber(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value > 0 && value <= 64) ? static_cast<int>(value) : 0;
}

// Copies `shot` scaled down by `scale` into `sheet` (RGB) at (left, top); the
// shot's alpha is laid over the background.
void place(const Image& shot, int scale, std::vector<uint8_t>& sheet, int sheetWidth, int left, int top)
{
    const int width = shot.width / scale;
    const int height = shot.height / scale;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const uint8_t* p = &shot.rgba[(static_cast<size_t>(y * scale + dy) * shot.width + x * scale + dx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += (p[c] * p[3] + kBackground[c] * (255 - p[3])) / 255;
                }
            }
            uint8_t* out = &sheet[(static_cast<size_t>(top + y) * sheetWidth + left + x) * 3];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / (scale * scale));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string output;
    int columns = 4;
    int scale = 4;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--columns" && i + 1 < argc) {
            if ((columns = wholeNumber(argv[++i])) == 0) return usage();
        } else if (arg == "--scale" && i + 1 < argc) {
            if ((scale = wholeNumber(argv[++i])) == 0) return usage();
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            inputs.push_back(arg);
        }
    }
    if (output.empty() || inputs.empty()) return usage();

    std::vector<Image> shots(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!readImage(inputs[i], shots[i])) {
            std::cerr << "marmot-montage: " << inputs[i] << ": not a readable PNG\n";
            return 1;
        }
        if (shots[i].width != shots[0].width || shots[i].height != shots[0].height) {
            std::cerr << "marmot-montage: " << inputs[i] << ": " << shots[i].width << "x" << shots[i].height
                      << ", the first shot is " << shots[0].width << "x" << shots[0].height << "\n";
            return 1;
        }
    }
    const int tileWidth = shots[0].width / scale;
    const int tileHeight = shots[0].height / scale;
    if (tileWidth == 0 || tileHeight == 0) {
        std::cerr << "marmot-montage: --scale " << scale << " leaves nothing of a shot\n";
        return 1;
    }
    const int count = static_cast<int>(shots.size());
    if (columns > count) columns = count;
    const int rows = (count + columns - 1) / columns;
    const int sheetWidth = columns * tileWidth + (columns + 1) * kGap;
    const int sheetHeight = rows * tileHeight + (rows + 1) * kGap;
    std::vector<uint8_t> sheet(static_cast<size_t>(sheetWidth) * sheetHeight * 3);
    for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = kBackground[i % 3];
    for (int i = 0; i < count; ++i) {
        const int left = kGap + (i % columns) * (tileWidth + kGap);
        const int top = kGap + (i / columns) * (tileHeight + kGap);
        place(shots[i], scale, sheet, sheetWidth, left, top);
    }

    // encodePng takes RGBA: widen the sheet once, opaque.
    std::vector<uint8_t> rgba(static_cast<size_t>(sheetWidth) * sheetHeight * 4);
    for (size_t p = 0; p < static_cast<size_t>(sheetWidth) * sheetHeight; ++p) {
        for (int c = 0; c < 3; ++c) rgba[p * 4 + c] = sheet[p * 3 + c];
        rgba[p * 4 + 3] = 255;
    }
    if (!marmot::tools::writeFile(output, marmot::tools::encodePng(rgba, sheetWidth, sheetHeight, false))) {
        std::cerr << "marmot-montage: cannot write " << output << "\n";
        return 1;
    }
    std::cout << "marmot-montage: " << output << " (" << sheetWidth << "x" << sheetHeight << ", " << count
              << " shots)\n";
    return 0;
}
