#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/CSVFile.h"
#include "Classes/framework/ConfigHelper.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::test::GameResourceFixture;

namespace {

std::vector<std::string> parse(const std::string& line)
{
    CSVFile csv;
    std::vector<std::string> fields;
    csv.RowParse(line.data(), static_cast<int>(line.size()), fields);
    return fields;
}

using Fields = std::vector<std::string>;

}  // namespace

TEST(CSVFileTest, RowQuirks)
{
    struct Case {
        const char* line;
        Fields fields;
    };
    const Case cases[] = {
        {"a,\"b,c\",d", {"a", "b,c", "d"}},
        {"\"x\"\"y\",z", {"x\"y", "z"}},
        {"\"q\"r,s", {"qr", "s"}},                // text after a closing quote joins the field
        {"a;note,b", {"a", "b"}},                 // ";" cuts the rest of the field
        {"\"x;y,z\",w", {"x", "w"}},              // the cut also covers a quoted comma
        {"ab\"c,d\"e,f", {"abc,de", "f"}},        // a quote mid-field starts quoting
        {"a,b,", {"a", "b"}},                     // an empty last field is dropped
        {"a,b,\r", {"a", "b", " "}},              // ...but ",\r" gives one space
        {"a,b\r", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,\"\",b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"", {}},
        {"\xEF\xBB\xBFx,y", {"\xEF\xBB\xBFx", "y"}},  // data rows keep those bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.line), c.fields) << "line: " << c.line;
    }
}

TEST(CSVFileTest, ReadsTableByColumnName)
{
    GameResourceFixture fixture;
    fixture.writeResource("config/XTest.csv",
                          "\xEF\xBB\xBFid,name,price,id\n"
                          "1,sword,12.5,9\n"
                          "\n"
                          "2,shield\n"
                          "3,\"bow, long\",abc,7");
    ConfigHelper helper;
    ASSERT_EQ(helper.analysis("config/XTest.csv"), &helper);
    EXPECT_EQ(helper.headerFields(), (Fields{"id", "name", "price", "id"}));
    EXPECT_EQ(helper.FindField("id"), 0);  // first of two
    EXPECT_EQ(helper.FindField("missing"), -1);

    std::string id, name;
    float price = -1;
    ASSERT_TRUE(helper.CSVReadNextRow());
    EXPECT_TRUE(helper.CSVRead("id", id));
    EXPECT_TRUE(helper.CSVRead("name", name));
    EXPECT_TRUE(helper.CSVRead("price", price));
    EXPECT_EQ(id, "1");
    EXPECT_EQ(name, "sword");
    EXPECT_FLOAT_EQ(price, 12.5f);

    // An empty line is a row with no fields: every read fails, targets stay.
    ASSERT_TRUE(helper.CSVReadNextRow());
    EXPECT_FALSE(helper.CSVRead("id", id));
    EXPECT_EQ(id, "1");

    // A short row keeps the previous value of the missing column.
    ASSERT_TRUE(helper.CSVReadNextRow());
    EXPECT_TRUE(helper.CSVRead("name", name));
    EXPECT_FALSE(helper.CSVRead("price", price));
    EXPECT_EQ(name, "shield");
    EXPECT_FLOAT_EQ(price, 12.5f);

    // Last row without a final line break; a non-number reads as 0.
    ASSERT_TRUE(helper.CSVReadNextRow());
    EXPECT_TRUE(helper.CSVRead("name", name));
    EXPECT_TRUE(helper.CSVRead("price", price));
    EXPECT_EQ(name, "bow, long");
    EXPECT_FLOAT_EQ(price, 0.0f);
    EXPECT_FALSE(helper.CSVReadNextRow());
    EXPECT_FALSE(helper.CSVRead("missing", name));
}

TEST(CSVFileTest, LineBreakForms)
{
    GameResourceFixture fixture;
    struct Case {
        const char* name;
        const char* text;
        std::vector<Fields> rows;
    };
    const Case cases[] = {
        {"lf.csv", "a,b\n1,2\n3,4\n", {{"1", "2"}, {"3", "4"}}},
        {"crlf.csv", "a,b\r\n1,2\r\n3,\r\n", {{"1", "2"}, {"3", " "}}},
        {"cr.csv", "a,b\r1,2\r3,4", {{"1", "2"}, {"3", "4"}}},
        {"headeronly.csv", "a,b", {}},
        {"emptyfirst.csv", "\na,b\n1,2\n", {}},
    };
    for (const Case& c : cases) {
        fixture.writeResource(std::string("config/") + c.name, c.text);
        ConfigHelper helper;
        ASSERT_NE(helper.analysis(std::string("config/") + c.name), nullptr) << c.name;
        std::vector<Fields> rows;
        while (helper.CSVReadNextRow()) {
            rows.push_back(helper.rowFields());
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    // The last column of a bare-LF file is found by name.
    ConfigHelper helper;
    ASSERT_NE(helper.analysis("config/lf.csv"), nullptr);
    ASSERT_TRUE(helper.CSVReadNextRow());
    std::string b;
    EXPECT_TRUE(helper.CSVRead("b", b));
    EXPECT_EQ(b, "2");
}

TEST(CSVFileTest, MissingEmptyAndClosedTables)
{
    GameResourceFixture fixture;
    fixture.writeResource("config/empty.csv", "");
    fixture.writeResource("config/two.csv", "a\n1\n2\n");
    ConfigHelper helper;
    EXPECT_EQ(helper.analysis("config/none.csv"), nullptr);
    EXPECT_FALSE(helper.CSVReadNextRow());
    EXPECT_EQ(helper.FindField("a"), -1);
    EXPECT_EQ(helper.analysis("config/empty.csv"), nullptr);

    ASSERT_NE(helper.analysis("config/two.csv"), nullptr);
    ASSERT_TRUE(helper.CSVReadNextRow());
    helper.close();
    EXPECT_FALSE(helper.CSVReadNextRow());

    // Opened without enabling reading: no rows are handed out.
    CSVFile plain;
    EXPECT_TRUE(plain.Open(false, fixture.resourcePath("config/two.csv"), ""));
    EXPECT_FALSE(plain.CSVReadNextRow());
}
