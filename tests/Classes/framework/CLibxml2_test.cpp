/*
 * Saves a configuration with a list of items as XML, reads it back, and checks how the reader
 * treats unusual and unusable files. An _XML_INFO carries the data both ways: save_xml_file()
 * takes a filled one, and parse_xml_file() fills one from the path its CLibxml2 was given. The
 * tests share no state, since each has its own fixture and writable folder. The items survive the
 * round trip unchanged, but the list's own value is worked out from the file's text and does not.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/framework/CLibxml2.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::test::GameResourceFixture;
using marmot::test::readFile;
using marmot::test::writeFile;

TEST(CLibxml2Test, SaveAndReadBackRoundTrip)
{
    GameResourceFixture fixture;
    const std::string path = fixture.writablePath("localResConfig.xml");
    _XML_INFO written;
    written.version = "1.0";
    written.update = 3;
    written.scanSpeed = 100;
    written.deviceType = 2;
    // This 2 does not come back. The list's text begins with "9lives.mp3", and its leading number
    // is 9.
    written.itemListValue = 2;
    written.itemCount = 3;
    // Each name maps to a size and a digest, both kept as text. The names are added out of order
    // to test the sorting, and the next one holds characters that XML must escape.
    written.items["zeta.png"] = {"10", "d41d8cd98f00b204e9800998ecf8427e"};
    written.items["Alpha & <b>.csv"] = {"2048", "900150983cd24fb0d6963f7d28e17f72"};
    written.items["9lives.mp3"] = {"7", "0cc175b9c0f1b6a831c399e269772661"};
    {
        // The block ends the writer's life before the file is read.
        CLibxml2 writer(path.c_str(), false);
        ASSERT_TRUE(writer.save_xml_file(written));
    }
    const std::string xml = readFile(path);
    // Written in ascending byte order and numbered from 1.
    const size_t nine = xml.find("9lives.mp3");
    // The search uses the escaped form, as it stands in the file. In byte order "9" (57) comes
    // before "A" (65) and "z" (122).
    const size_t alpha = xml.find("Alpha &amp; &lt;b&gt;.csv");
    const size_t zeta = xml.find("zeta.png");
    // The finds are checked first because npos is the largest size_t: a missing last name would
    // otherwise pass the comparison.
    ASSERT_NE(nine, std::string::npos);
    ASSERT_NE(alpha, std::string::npos);
    ASSERT_NE(zeta, std::string::npos);
    EXPECT_LT(nine, alpha);
    EXPECT_LT(alpha, zeta);
    EXPECT_NE(xml.find("<ItemInfo NO=\"1\">"), std::string::npos);
    EXPECT_NE(xml.find("<ItemInfo NO=\"3\">"), std::string::npos);
    EXPECT_NE(xml.find("<config_Information version=\"1.0\">"), std::string::npos);

    // A fresh structure makes sure that the values compared below come from the file.
    _XML_INFO read;
    CLibxml2 reader(path.c_str(), true);
    ASSERT_TRUE(reader.parse_xml_file(read));
    EXPECT_EQ(read.version, "1.0");
    EXPECT_EQ(read.update, 3);
    EXPECT_EQ(read.scanSpeed, 100);
    EXPECT_EQ(read.deviceType, 2);
    EXPECT_EQ(read.itemCount, 3);
    // The names match again in their plain form, so reading undoes the escaping.
    EXPECT_EQ(read.items, written.items);
    // The list's value is its whole text: the first item's name, size and digest run together.
    EXPECT_EQ(read.itemListValue, 9);
}

TEST(CLibxml2Test, ReadsQuirksOfHandWrittenManifests)
{
    GameResourceFixture fixture;
    // The manifest departs from the written form on purpose: another attribute name on the root, a
    // repeated item name, and a list child that is not an ItemInfo and has only a name.
    const std::string path = writeFile(fixture.writablePath("m.xml"),
                                       "<?xml version=\"1.0\"?>\n"
                                       "<config_Information ver=\"2.5\">\n"
                                       "  <Config_Data_block update=\"4\">\n"
                                       "    <ScanSpeed>50</ScanSpeed>\n"
                                       "    <DeviceType type=\"1\">\n"
                                       "      <Item_Counts>2</Item_Counts>\n"
                                       "      <Item_list>\n"
                                       "        <ItemInfo NO=\"1\"><KeyName>a.png</KeyName><FileSize>1</FileSize>"
                                       "<MD5>first</MD5></ItemInfo>\n"
                                       "        <ItemInfo NO=\"2\"><KeyName>a.png</KeyName><FileSize>2</FileSize>"
                                       "<MD5>second</MD5></ItemInfo>\n"
                                       "        <Other><KeyName>b.png</KeyName></Other>\n"
                                       "      </Item_list>\n"
                                       "    </DeviceType>\n"
                                       "  </Config_Data_block>\n"
                                       "</config_Information>\n");
    _XML_INFO info;
    CLibxml2 reader(path.c_str(), true);
    ASSERT_TRUE(reader.parse_xml_file(info));
    EXPECT_EQ(info.version, "2.5");  // first attribute, whatever its name
    EXPECT_EQ(info.update, 4);
    EXPECT_EQ(info.scanSpeed, 50);
    EXPECT_EQ(info.deviceType, 1);
    EXPECT_EQ(info.itemCount, 2);
    EXPECT_EQ(info.itemListValue, 0);  // starts with a letter
    // Three children give two entries because "a.png" occurs twice. The size comes from the names
    // found, not from Item_Counts, which merely happens to be 2 as well.
    ASSERT_EQ(info.items.size(), 2u);
    EXPECT_EQ(info.items["a.png"].second, "first");  // the first one read wins
    EXPECT_EQ(info.items["b.png"].first, "");        // any child counts; missing parts are empty
}

TEST(CLibxml2Test, FailuresAreReported)
{
    GameResourceFixture fixture;
    _XML_INFO info;
    // A marker value, to show that a failed read leaves the caller's data as it was.
    info.version = "keep";
    CLibxml2 missing(fixture.writablePath("none.xml").c_str(), true);
    EXPECT_FALSE(missing.parse_xml_file(info));
    EXPECT_EQ(info.version, "keep");

    // This file exists but has no root element, a different failure from the missing file above.
    const std::string empty = writeFile(fixture.writablePath("empty.xml"), "");
    CLibxml2 emptyReader(empty.c_str(), true);
    EXPECT_FALSE(emptyReader.parse_xml_file(info));

    // A write into a folder that does not exist fails and says so.
    CLibxml2 writer(fixture.writablePath("no/such/folder/x.xml").c_str(), false);
    EXPECT_FALSE(writer.save_xml_file(info));
    // Without a path there is nowhere to write, and the save reports that as a failure too.
    CLibxml2 noPath;
    EXPECT_FALSE(noPath.save_xml_file(info));
}
