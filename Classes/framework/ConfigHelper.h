#ifndef CLASSES_FRAMEWORK_CONFIGHELPER_H
#define CLASSES_FRAMEWORK_CONFIGHELPER_H

#include <string>

#include "Classes/framework/CSVFile.h"

// The table reader every loader uses: opens a table by its logical name
// through the file services (search paths and name map applied).
class ConfigHelper : public CSVFile {
public:
    ConfigHelper* analysis(const std::string& name);
};

#endif
