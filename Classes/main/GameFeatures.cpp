#include "Classes/main/GameFeatures.h"

// A feature adds one line here: the call of its own registration function,
// declared beside its classes. Keep them in the order of the features.
void registerGameFeatures()
{
}
