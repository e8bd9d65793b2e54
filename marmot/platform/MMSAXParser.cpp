/*
 * Parses an XML document into a tinyxml2 tree, then walks the tree depth first and turns its nodes
 * into delegate calls. A file is loaded whole and handed to the in-memory parse, whose visitor
 * calls the static handlers with the parser as context; these forward to the delegate. The
 * delegate has to be set before parsing, because events that find none are dropped.
 */
#include "marmot/platform/MMSAXParser.h"

#include <cstring>
#include <vector>

#include <tinyxml2.h>

#include "marmot/platform/MMFileUtils.h"

namespace marmot {

// Walks the parsed tree and reports each node to the parser's delegate.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(MMSAXParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override
    {
        std::vector<const char*> attrs;
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
            attrs.push_back(a->Name());
            attrs.push_back(a->Value());
        }
        // The null ends the list: an element with x="1" gives "x", "1", null, and one without
        // attributes gives a lone null, so the delegate can loop without a count.
        attrs.push_back(nullptr);
        MMSAXParser::startElement(m_parser, reinterpret_cast<const MM_XML_CHAR*>(element.Value()),
                                  reinterpret_cast<const MM_XML_CHAR**>(attrs.data()));
        // True lets tinyxml2 go on into the children; false would skip them.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        MMSAXParser::endElement(m_parser, reinterpret_cast<const MM_XML_CHAR*>(element.Value()));
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        // CDATA sections are text nodes in tinyxml2 too, so their content arrives here as well.
        const char* s = text.Value();
        MMSAXParser::textHandler(m_parser, reinterpret_cast<const MM_XML_CHAR*>(s),
                                 static_cast<int>(std::strlen(s)));
        return true;
    }

    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    MMSAXParser* m_parser;
};

MMSAXParser::MMSAXParser()
    : m_pDelegator(nullptr)
{
}

MMSAXParser::~MMSAXParser() {}

bool MMSAXParser::init(const char* pszEncoding)
{
    return true;
}

bool MMSAXParser::parse(const char* pXMLData, unsigned int uDataLength)
{
    if (!pXMLData) return false;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // Errors are not examined: whatever tree was built is walked.
    doc.Parse(pXMLData, uDataLength);
    XmlSaxHander handler(this);
    // The names and text given to the delegate belong to doc and die with it on return, so a
    // delegate must copy what it keeps. True means that the walk ran, not that the XML was well
    // formed.
    return doc.Accept(&handler);
}

bool MMSAXParser::parse(const char* pszFile)
{
    unsigned long size = 0;
    unsigned char* buffer = MMFileUtils::sharedFileUtils()->getFileData(pszFile, "rt", &size);
    bool result = false;
    if (buffer && size > 0) {
        result = parse(reinterpret_cast<const char*>(buffer), static_cast<unsigned int>(size));
    }
    // The walk has finished by now, so no event still needs the file's bytes.
    delete[] buffer;
    return result;
}

void MMSAXParser::setDelegator(MMSAXDelegator* pDelegator)
{
    m_pDelegator = pDelegator;
}

void MMSAXParser::startElement(void* ctx, const MM_XML_CHAR* name, const MM_XML_CHAR** atts)
{
    // ctx must be the parser itself; the delegate receives the same pointer and can tell by it
    // which parser is reporting.
    MMSAXParser* parser = static_cast<MMSAXParser*>(ctx);
    if (parser->m_pDelegator)
        parser->m_pDelegator->startElement(ctx, reinterpret_cast<const char*>(name),
                                           reinterpret_cast<const char**>(atts));
}

void MMSAXParser::endElement(void* ctx, const MM_XML_CHAR* name)
{
    MMSAXParser* parser = static_cast<MMSAXParser*>(ctx);
    if (parser->m_pDelegator) parser->m_pDelegator->endElement(ctx, reinterpret_cast<const char*>(name));
}

void MMSAXParser::textHandler(void* ctx, const MM_XML_CHAR* name, int len)
{
    MMSAXParser* parser = static_cast<MMSAXParser*>(ctx);
    if (parser->m_pDelegator) parser->m_pDelegator->textHandler(ctx, reinterpret_cast<const char*>(name), len);
}

} // namespace marmot
