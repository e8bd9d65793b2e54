/*
 * Defines the destructor of the award display record out of line.
 */
#include "Classes/framework/utils/AwardData.h"

AwardData::~AwardData() = default;
