/*
 * Parses JSON text into a rapidjson document while counting how deeply objects and arrays nest.
 * parseBoundedJson has Document::Populate call BoundedParse, which runs the reader and passes its
 * events through DepthBoundHandler into that same document. A handler call that returns false ends
 * the parse, so bad syntax and too deep a nesting come out the same way, as false with a null
 * document.
 */
#include "extensions/MarmotStudio/Json/BoundedJson.h"

#include "rapidjson/document.h"
#include "rapidjson/encodedstream.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"

namespace marmot {
namespace extension {

namespace {

// Hands every event on to the document being built, and stops the parse at
// the first object or array past the bound.
class DepthBoundHandler {
public:
    DepthBoundHandler(rapidjson::Document& document, unsigned maxDepth) : m_document(document), m_maxDepth(maxDepth) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned i) { return m_document.Uint(i); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t i) { return m_document.Uint64(i); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_document.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool StartObject() { return enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        m_depth--;
        return m_document.EndObject(members);
    }
    bool StartArray() { return enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        m_depth--;
        return m_document.EndArray(elements);
    }

private:
    // Counts before comparing, so the bound itself is still allowed: with maxDepth 2, [[1]] passes
    // and the third bracket of [[[1]]] stops the parse. A bare number or string at the top never
    // counts.
    bool enter() { return ++m_depth <= m_maxDepth; }

    rapidjson::Document& m_document;
    unsigned m_maxDepth;
    unsigned m_depth = 0;
};

struct BoundedParse {
    const char* text;
    size_t length;
    unsigned maxDepth;
    bool parsed = false;

    bool operator()(rapidjson::Document& document)
    {
        rapidjson::MemoryStream bytes(text, length);
        // Skips a leading UTF-8 byte order mark, which the reader would otherwise refuse as an
        // invalid value.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
        DepthBoundHandler handler(document, maxDepth);
        rapidjson::Reader reader;
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(input, handler).IsError();
        return parsed;
    }
};

}  // namespace

bool parseBoundedJson(rapidjson::Document& document, const char* text, size_t length, unsigned maxDepth)
{
    // Cleared first so that earlier content does not survive a null text or a failed parse.
    document.SetNull();
    if (text == nullptr) return false;
    BoundedParse parse{text, length, maxDepth};
    // Populate keeps the document as it was (null) when the parse stops.
    document.Populate(parse);
    return parse.parsed;
}

}  // namespace extension
}  // namespace marmot
