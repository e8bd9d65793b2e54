#pragma once
// Event-driven view of an XML document: the document is parsed whole with
// tinyxml2 and then walked, reporting start, end and text events in order.

namespace marmot {

typedef unsigned char MM_XML_CHAR;

class MMSAXDelegator {
public:
    virtual ~MMSAXDelegator() {}
    // atts: name, value, name, value, ..., null. Valid during the call only.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class MMSAXParser {
public:
    MMSAXParser();
    ~MMSAXParser();

    bool init(const char* pszEncoding);
    bool parse(const char* pXMLData, unsigned int uDataLength);
    bool parse(const char* pszFile);
    void setDelegator(MMSAXDelegator* pDelegator);

    MMSAXDelegator* getDelegator() const { return m_pDelegator; }

    static void startElement(void* ctx, const MM_XML_CHAR* name, const MM_XML_CHAR** atts);
    static void endElement(void* ctx, const MM_XML_CHAR* name);
    static void textHandler(void* ctx, const MM_XML_CHAR* name, int len);

private:
    MMSAXDelegator* m_pDelegator; // not retained
};

} // namespace marmot
