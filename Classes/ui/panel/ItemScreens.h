#pragma once

// The item screens register their list rows with the list component here;
// start-up makes the one call.
namespace ItemScreens {

// Cell type 4 (the bag's rows).
void registerRows();

}  // namespace ItemScreens
