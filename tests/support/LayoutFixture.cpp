/*
 * Parses the layout text into a document and writes that out as bytes; both steps use EXPECT, so a
 * failure is reported with its error text and execution continues to the return.
 */
#include "tests/support/LayoutFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutJson.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"

namespace marmot {
namespace test {

std::string compileLayout(const std::string& json)
{
    extension::MMBDocument doc;
    std::string error;
    EXPECT_TRUE(extension::MMBLayoutJson::fromJson(json, doc, error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(extension::MMBLayoutWriter::write(doc, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace test
}  // namespace marmot
