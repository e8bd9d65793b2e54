#ifndef CLASSES_FRAMEWORK_CONFIGHELPER_H
#define CLASSES_FRAMEWORK_CONFIGHELPER_H

#include <string>

#include "Classes/framework/CSVFile.h"
#include "marmot/platform/MMCommon.h"

// The table reader every loader uses: opens a table by its logical name
// through the file services (search paths and name map applied).
class ConfigHelper : public CSVFile {
public:
    ConfigHelper* analysis(const std::string& name);

    // Reads every row of "config/<file>" through `helper` (a reader of its
    // own when null) and closes it; a table that cannot be read is logged
    // under the owner's name and loads nothing.
    template <typename PerRow>
    static void forEachRow(ConfigHelper* helper, const char* owner, const std::string& file, PerRow perRow)
    {
        ConfigHelper own;
        ConfigHelper* reader = helper ? helper : &own;
        if (reader->analysis("config/" + file) == nullptr) {
            marmot::MMLog("%s: cannot read config/%s", owner, file.c_str());
            return;
        }
        while (reader->CSVReadNextRow()) perRow(*reader);
        reader->close();
    }
};

#endif
