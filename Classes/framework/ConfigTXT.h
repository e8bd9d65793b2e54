#ifndef CLASSES_FRAMEWORK_CONFIGTXT_H
#define CLASSES_FRAMEWORK_CONFIGTXT_H

#include <string>
#include <vector>

#include "marmot/MMTypes.h"

// Typed lookups in the key=value configuration ("game.cfg", then
// "game.over.cfg"; later lines win). The table is process-wide and loaded on
// the first lookup; instances carry nothing.
class ConfigTXT {
public:
    ConfigTXT() = default;
    ~ConfigTXT() = default;

    std::string readString(std::string key);
    int readInt(std::string key);
    bool readBool(std::string key);
    marmot::mmColor3B readColor(std::string key);
    std::string GetProfileString(std::string key);

    void loadCfgFile(const std::string& name);
    static void GetSplit(const std::string& text, const std::string& separator, std::vector<std::string>& out);

    // Forgets the loaded table so that the next lookup reads the files again.
    static void resetForTests();
};

#endif
