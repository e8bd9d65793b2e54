#pragma once
// Stencil clipping shared by everything in the engine that clips by a shape:
// clipping nodes and widget layouts. Each nested level takes one bit of the
// stencil buffer, from bit 0 outwards in, and its content passes only where
// its own bit and every enclosing level's bit are set. Main thread, drawing only.

#include <functional>

namespace marmot {

class MMStencilClipping {
public:
    // Clears this level's bit over the whole frame (sets it when inverted), lets
    // `drawStencil` mark its shape (clear it when inverted), draws `drawContent`
    // through the mask, and restores the stencil and depth state it found.
    // Returns false, with nothing drawn, when the `stencilBits` bits are all
    // held by enclosing levels: the caller then draws unclipped.
    static bool visit(int stencilBits, bool inverted, const std::function<void()>& drawStencil,
                      const std::function<void()>& drawContent);
    // The number of levels being drawn right now (0 outside any clipping).
    static int depth();
};

} // namespace marmot
