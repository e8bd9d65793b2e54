/*
 * Gives the fixture header's shared objects their single definition.
 */
#include "tests/Classes/startup/StartupFixture.h"

namespace startuptest {

// Outlives each test, so successive launches reuse it.
AppDelegate g_app;
int LoginScreenDouble::made = 0;

}  // namespace startuptest
