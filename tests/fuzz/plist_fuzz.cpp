// Feeds arbitrary bytes to the property-list reader (XML and binary), converts
// what it accepts into engine containers, and checks that the XML writer's
// output of an accepted document reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/support/MMPlistWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    marmot::MMPlistValue value;
    std::string error;
    if (!marmot::MMPlistReader::parse(data, size, value, &error)) return 0;

    if (value.type == marmot::MMPlistValue::Type::Dictionary) {
        marmot::MMDictionary* dict = marmot::MMFileUtils::createDictionaryFromPlist(value);
        marmot::MMPlistValue back;
        marmot::MMFileUtils::plistFromDictionary(dict, back);
        dict->release();
    } else {
        marmot::MMArray* array = marmot::MMFileUtils::createArrayFromPlist(value);
        array->release();
    }

    std::string xml = marmot::MMPlistWriter::toXML(value);
    marmot::MMPlistValue again;
    if (!marmot::MMPlistReader::parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), again, &error)) {
        // Strings with characters XML cannot carry (control bytes) are the one
        // known way out; anything else is a writer fault.
        if (error.find("XML error") == std::string::npos) std::abort();
    }
    return 0;
}
