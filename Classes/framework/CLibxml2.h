#ifndef CLASSES_FRAMEWORK_CLIBXML2_H
#define CLASSES_FRAMEWORK_CLIBXML2_H

#include <map>
#include <string>
#include <utility>

struct _xmlDoc;
struct _xmlNode;

// The resource manifest's record: header numbers and file name -> (size, MD5).
struct _XML_INFO {
    std::string version;
    int update = 0;
    int scanSpeed = 0;
    int deviceType = 0;
    int itemListValue = 0;
    int itemCount = 0;
    std::map<std::string, std::pair<std::string, std::string>> items;
};

// Reader and writer of the local resource manifest ("localResConfig.xml").
class CLibxml2 {
public:
    CLibxml2();
    CLibxml2(const char* path, bool read);
    ~CLibxml2();
    CLibxml2(const CLibxml2&) = delete;
    CLibxml2& operator=(const CLibxml2&) = delete;

    int open(const char* path, bool read);
    bool parse_xml_file(_XML_INFO& info);
    _xmlNode* search_node_ptr(const char* name, const char* value, _xmlNode* parent);
    void theSameNodeSearch(_XML_INFO& info, _xmlNode* list);
    bool save_xml_file(_XML_INFO& info);

private:
    void freeDocument();

    char m_path[512];
    _xmlDoc* m_doc;
};

#endif
