#pragma once

namespace marmot {

// Whether the director draws the frames it runs. Off, a frame only runs (the
// scheduler, a scene change) and the screen keeps its last picture: for a
// driver that draws the scene itself when it reads the picture (the walk's
// tap sweep, whose software-drawn frames are most of its time). On by
// default.
void setDirectorDrawsFrames(bool drawing);

// Draws the running scene into the frame's buffer as the director's frame
// draws it (the overlay, the statistics and the letterbox decoration with
// it), without running a frame or showing the picture: the picture an
// undrawn frame would have shown, for a reader of its pixels.
void drawDirectorPicture();

}  // namespace marmot
