/*
 * Resolves a logical table name to a path and opens it with rows enabled, returning null on
 * failure.
 */
#include "Classes/framework/ConfigHelper.h"

#include "Classes/framework/ResourceData.h"

ConfigHelper* ConfigHelper::analysis(const std::string& name)
{
    std::string path = ResourceData::fullPath(name);
    if (!Open(true, path, "")) {
        return nullptr;
    }
    return this;
}
