#pragma once
// The values every component record starts with (class name, component name,
// file data), read from the JSON or the binary form, and the file names in it
// checked and resolved. Shared by the components that read records.

#include <string>

namespace marmot {

class MMComponent;

namespace extension {

class MarmotLoader;
struct ComponentSerializeData;
struct stExpMarmotNode;

struct ComponentRecord {
    std::string className;
    std::string componentName;  // empty when the record has none
    bool hasPath = false;
    std::string path;  // resolved to a full path
    bool hasPlist = false;
    std::string plist;  // resolved to a full path
    std::string rawPath;  // the path as the record wrote it
    int resourceType = -1;

    // Positions of the binary form's children; null data means a JSON record.
    const ComponentSerializeData* data = nullptr;

    // Reads the common values (the sprite-sheet list only withPlist); the binary file data
    // sits at fileDataPosition. False (the record refused) without a class name or file
    // data, or for a file name that is absolute or climbs out with "..".
    bool read(void* serializeData, int fileDataPosition, bool withPlist);
    // Component name, or the class name when the record has none.
    void nameComponent(MMComponent* component) const;

    // A further value of the record: JSON key or binary position. Empty and false when absent.
    bool stringAt(const char* jsonKey, int position, std::string& out) const;
    // The same read as an integer; def when absent.
    int intAt(const char* jsonKey, int position, int def) const;
};

// The whole file (mode as for fopen); false when it cannot be read, is empty or begins with a 0 byte.
bool readComponentFile(const std::string& fullPath, const char* mode, std::string& out);

}  // namespace extension
}  // namespace marmot
