#pragma once
// A login on the world's raw wire (WorldProcess.h): the token the demo
// account signs in with, and the frame types that answer the login, the
// hero's creation and a refused command.

namespace marmot::test {

constexpr int kLoginFrame = 1;
constexpr int kHeroMadeFrame = 16;
constexpr int kGeneralErrorFrame = 1001;
const char* const kToken = "0123456789abcdef0123456789abcdef";

}  // namespace marmot::test
