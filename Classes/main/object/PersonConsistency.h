#pragma once

#include <string>

class Person;

// The player record's own rules, for checks after damaged server data:
// every list holds records of its kind with distinct ids, the lineup and the
// bench hold owned companions only and the companion a screen shows is owned. "" when they hold, else
// the first broken one. Reads the record only (the bag comes back sorted, as
// every screen asks for it).
std::string checkPersonConsistency(Person* person);
