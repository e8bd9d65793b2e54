/*
 * Loads a manifest file into an _XML_INFO record and writes such a record back as XML. open must
 * come first: it stores the path that save_xml_file writes to and, when asked to read, parses the
 * file into m_doc. parse_xml_file walks that tree through search_node_ptr and then frees it, so
 * each parse needs its own open. save_xml_file builds a separate document and leaves m_doc alone.
 */
#include "Classes/framework/CLibxml2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "marmot/platform/MMCommon.h"
#include "marmot/support/mmUtils.h"

namespace {

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Text content of an element (all descendants run together); "" when absent.
std::string contentOf(xmlNodePtr node)
{
    if (!node) {
        return std::string();
    }
    // libxml2 returns a fresh copy that the caller must release with xmlFree, so it is copied into
    // a std::string first.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Value of an element's first attribute, whatever its name; "" when none.
std::string firstAttributeValue(xmlNodePtr node)
{
    if (!node || !node->properties) {
        return std::string();
    }
    // properties is the head of the attribute list, and its children hold the value as text nodes.
    // The final 1 asks for entities to be replaced by their text.
    xmlChar* value = xmlNodeListGetString(node->doc, node->properties->children, 1);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The limit counts bytes, not characters.
std::string clip(const std::string& text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

} // namespace

CLibxml2::CLibxml2() : m_doc(nullptr)
{
    m_path[0] = '\0';
}

CLibxml2::CLibxml2(const char* path, bool read) : m_doc(nullptr)
{
    m_path[0] = '\0';
    if (path) {
        open(path, read);
    }
}

CLibxml2::~CLibxml2()
{
    // parse_xml_file frees the tree on both of its returns, so this branch runs for a reader that
    // was opened for reading but not parsed afterwards.
    if (m_doc) {
        freeDocument();
        xmlCleanupParser();
        xmlMemoryDump();
    }
}

void CLibxml2::freeDocument()
{
    if (m_doc) {
        xmlFreeDoc(m_doc);
        // Nulling the pointer lets open, parse_xml_file and the destructor each call this without
        // freeing the tree twice.
        m_doc = nullptr;
    }
}

// Returns 0 in every case, so the result says nothing about success. A file that could not be read
// leaves m_doc null, which parse_xml_file reports as false. A null path leaves m_path empty, and
// save_xml_file then refuses to write.
int CLibxml2::open(const char* path, bool read)
{
    m_path[0] = '\0';
    freeDocument();
    if (!path) {
        return 0;
    }
    std::snprintf(m_path, sizeof(m_path), "%s", path);
    if (read) {
        xmlKeepBlanksDefault(0);
        // RECOVER builds what tree it can from malformed XML, NOBLANKS drops the indentation that
        // save_xml_file writes, and NONET forbids network fetches.
        m_doc = xmlReadFile(m_path, "utf-8", XML_PARSE_RECOVER | XML_PARSE_NOBLANKS | XML_PARSE_NONET |
                                                 XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    return 0;
}

// Looks at direct children only and returns the first match. A null value or "none" matches by
// element name alone; otherwise the child's first attribute must equal the value too. A null
// parent gives null, so lookups can be chained without checks in between.
_xmlNode* CLibxml2::search_node_ptr(const char* name, const char* value, _xmlNode* parent)
{
    if (!parent || !name) {
        return nullptr;
    }
    const bool anyValue = !value || std::strcmp(value, "none") == 0;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !child->name) {
            continue;
        }
        if (std::strcmp(reinterpret_cast<const char*>(child->name), name) != 0) {
            continue;
        }
        if (anyValue || firstAttributeValue(child) == value) {
            return child;
        }
    }
    return nullptr;
}

void CLibxml2::theSameNodeSearch(_XML_INFO& info, _xmlNode* list)
{
    if (!list) {
        return;
    }
    for (xmlNodePtr item = list->children; item; item = item->next) {
        if (item->type != XML_ELEMENT_NODE) {
            continue;
        }
        // An item lacking one of its three children reads it as empty text.
        std::string key = clip(contentOf(search_node_ptr("KeyName", "none", item)), 255);
        std::string size = clip(contentOf(search_node_ptr("FileSize", "none", item)), 255);
        std::string md5 = clip(contentOf(search_node_ptr("MD5", "none", item)), 255);
        // emplace does not overwrite, so the first entry for a name wins, including one already in
        // the record. Names are clipped before this, so two that share their first 255 bytes count
        // as one.
        info.items.emplace(key, std::make_pair(size, md5));
    }
}

// Returns false and leaves info untouched when there is no root element. Otherwise info is
// replaced in one step at the end.
bool CLibxml2::parse_xml_file(_XML_INFO& info)
{
    xmlNodePtr root = m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
    if (!root) {
        freeDocument();
        return false;
    }
    // Missing elements read as 0 / empty, so a damaged manifest still gives a
    // record (the updater then downloads what it cannot match).
    _XML_INFO result;
    result.version = clip(firstAttributeValue(root), 15);
    xmlNodePtr block = search_node_ptr("Config_Data_block", "none", root);
    result.update = marmot::mmTextToInt(firstAttributeValue(block).c_str());
    result.scanSpeed = marmot::mmTextToInt(contentOf(search_node_ptr("ScanSpeed", "none", block)).c_str());
    xmlNodePtr device = search_node_ptr("DeviceType", "none", block);
    result.deviceType = marmot::mmTextToInt(firstAttributeValue(device).c_str());
    result.itemCount = marmot::mmTextToInt(contentOf(search_node_ptr("Item_Counts", "none", device)).c_str());
    xmlNodePtr list = search_node_ptr("Item_list", "none", device);
    result.itemListValue = marmot::mmTextToInt(contentOf(list).c_str());
    // Entries the caller already had are carried over first, and so win over entries of the same
    // name in the file.
    result.items = info.items;
    theSameNodeSearch(result, list);
    info = std::move(result);
    freeDocument();
    return true;
}

bool CLibxml2::save_xml_file(_XML_INFO& info)
{
    if (m_path[0] == '\0') {
        marmot::MMLog("manifest: no path to save to");
        return false;
    }
    // An empty record version gives the XML declaration "1.0", while the root attribute below
    // still gets the empty text.
    const std::string version = info.version.empty() ? std::string("1.0") : info.version;
    xmlDocPtr doc = xmlNewDoc(X(version.c_str()));
    if (!doc) {
        return false;
    }
    char number[32];
    xmlNodePtr root = xmlNewNode(nullptr, X("config_Information"));
    // From here the document owns the root and whatever is attached below it, so the single
    // xmlFreeDoc releases the entire tree.
    xmlDocSetRootElement(doc, root);
    // The reader takes an element's first attribute whatever its name, so version, update and type
    // must each stay the first attribute on their element.
    xmlNewProp(root, X("version"), X(info.version.c_str()));

    xmlNodePtr block = xmlNewChild(root, nullptr, X("Config_Data_block"), nullptr);
    std::snprintf(number, sizeof(number), "%d", info.update);
    xmlNewProp(block, X("update"), X(number));

    std::snprintf(number, sizeof(number), "%d", info.scanSpeed);
    xmlNewTextChild(block, nullptr, X("ScanSpeed"), X(number));

    xmlNodePtr device = xmlNewChild(block, nullptr, X("DeviceType"), nullptr);
    std::snprintf(number, sizeof(number), "%d", info.deviceType);
    xmlNewProp(device, X("type"), X(number));

    // The count is written as stored in the record, not taken from items, so the caller has to
    // keep the two in step.
    std::snprintf(number, sizeof(number), "%d", info.itemCount);
    xmlNewTextChild(device, nullptr, X("Item_Counts"), X(number));

    xmlNodePtr list = xmlNewChild(device, nullptr, X("Item_list"), nullptr);
    int no = 1;
    // Items come out in the map's key order and NO is numbered from 1 in that order; the reader
    // does not use NO.
    for (const auto& entry : info.items) {
        xmlNodePtr item = xmlNewChild(list, nullptr, X("ItemInfo"), nullptr);
        std::snprintf(number, sizeof(number), "%d", no++);
        xmlNewProp(item, X("NO"), X(number));
        // xmlNewTextChild escapes the texts, so names with "&" or "<" survive.
        xmlNewTextChild(item, nullptr, X("KeyName"), X(entry.first.c_str()));
        xmlNewTextChild(item, nullptr, X("FileSize"), X(entry.second.first.c_str()));
        xmlNewTextChild(item, nullptr, X("MD5"), X(entry.second.second.c_str()));
    }

    int written = xmlSaveFormatFileEnc(m_path, doc, "utf-8", 1);
    // Freed before the result is checked, so both returns below release the document.
    xmlFreeDoc(doc);
    if (written < 0) {
        marmot::MMLog("manifest: could not write %s", m_path);
        return false;
    }
    return true;
}
