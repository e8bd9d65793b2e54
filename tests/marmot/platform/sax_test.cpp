/*
 * Flattens SAX callbacks into strings, so a whole event sequence can be checked with one vector
 * comparison. Memory input goes through the local helper, while the file test drives the parser
 * itself. Both set the delegator before parsing, because the recorder sees only what is reported
 * to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ResourceFixture.h"
#include "marmot/platform/MMSAXParser.h"

using namespace marmot;

namespace {

class Recorder : public MMSAXDelegator {
public:
    std::vector<std::string> events;

    void startElement(void*, const char* name, const char** atts) override
    {
        std::string e = std::string("start ") + name;
        // Names and values alternate in one list ended by a null pointer, so an element without
        // attributes gives just "start a |".
        for (const char** a = atts; *a; ++a) e += std::string(" ") + *a;
        events.push_back(e + " |");
    }
    void endElement(void*, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void*, const char* s, int len) override
    {
        // The text is taken by its length, not up to a terminator; the appended number counts
        // bytes after entity expansion.
        events.push_back("text " + std::string(s, static_cast<size_t>(len)) + " " + std::to_string(len));
    }
};

std::vector<std::string> parse(const std::string& xml)
{
    Recorder r;
    MMSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&r);
    parser.parse(xml.data(), static_cast<unsigned>(xml.size()));
    return r.events;
}

} // namespace

TEST(SAXParser, EventsInDocumentOrder)
{
    EXPECT_EQ(parse(R"(<map version="1.0" orientation="orthogonal"/>)"),
              (std::vector<std::string>{"start map version 1.0 orientation orthogonal |", "end map"}));
    EXPECT_EQ(parse("<a>x<b/>y</a>"), (std::vector<std::string>{"start a |", "text x 1", "start b |", "end b",
                                                                "text y 1", "end a"}));
    // Comments, declarations and unknown nodes report nothing; entities are
    // expanded.
    EXPECT_EQ(parse("<?xml version=\"1.0\"?><!-- c --><r>&lt;&amp;</r>"),
              (std::vector<std::string>{"start r |", "text <& 2", "end r"}));
}

TEST(SAXParser, FilesGoThroughTheFileUtilities)
{
    test::ResourceFixture fixture;
    fixture.writeResource("maps/m.tmx", "<map><layer name=\"l\"/></map>");
    Recorder r;
    MMSAXParser parser;
    parser.setDelegator(&r);
    EXPECT_TRUE(parser.parse("maps/m.tmx"));
    // Two starts and two ends: map, layer, layer, map.
    EXPECT_EQ(r.events.size(), 4u);

    Recorder none;
    // A fresh recorder keeps the four earlier events out of the emptiness check.
    parser.setDelegator(&none);
    EXPECT_FALSE(parser.parse("maps/missing.tmx"));
    EXPECT_TRUE(none.events.empty());
}
