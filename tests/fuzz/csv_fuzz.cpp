// Feeds arbitrary bytes to the table reader as "t.csv": every row's every
// column is read as text, whole number and real number.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Maths.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    marmot::fuzz::writeResource("t.csv", std::string(reinterpret_cast<const char*>(data), size));
    ConfigHelper table;
    if (table.analysis("t.csv")) {
        for (int row = 0; row < 1000 && table.CSVReadNextRow(); ++row) {
            for (const std::string& column : table.headerFields()) {
                std::string text;
                float real = 0;
                table.CSVRead(column, text);
                strtoi(text);
                table.CSVRead(column, real);
            }
        }
        table.close();
    }
    marmot::MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
