#pragma once
// The built-in statistics font: a 256 x 32 RGBA PNG with the glyphs ".", "/"
// and "0" to "9" in 12 x 32 cells from the left edge, white on transparent.
// The director's statistics labels are a character atlas over it (first
// character ".").

namespace marmot {

extern const unsigned char mm_fps_images_png[];
unsigned int mm_fps_images_len();

} // namespace marmot
