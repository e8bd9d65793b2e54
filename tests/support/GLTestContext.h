#pragma once

namespace marmot {
namespace test {

// Makes a headless GLES 2.0 context current on the calling thread (once per
// process) so tests can create textures, programs and read pixels back.
// Returns false, with a message on stderr, when no context can be had.
bool ensureGLContext(int width = 256, int height = 256);

// Deletes that context and its window (the next ensureGLContext makes new
// ones): at the end of the process, before SDL ends.
void releaseGLContext();

} // namespace test
} // namespace marmot
