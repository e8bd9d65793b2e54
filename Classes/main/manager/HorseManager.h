#pragma once

#include <string>

namespace marmot {
class MMDictionary;
}
class CSVFile;
class ConfigHelper;
class HorseData;

// What getHorseByType makes: a template copy or an owned mount.
enum HORSE_TYPES { HORSE_TYPE_DATA = 0, HORSE_TYPE_ONE = 1 };

// The mount table ("config/XHorse.csv"): one template per mount kind, keyed
// by its type id, and the records made from them. A type id without a row
// stands for mount 60009. Created on first use, never destroyed (tests
// excepted); main thread only.
class HorseManager {
public:
    static HorseManager* shareManager();
    // Tests: forgets the table.
    static void destroyForTests();

    // Start-up loader (the first argument is not read). A later row with an
    // id already read replaces the earlier one.
    void initHorse(CSVFile* unused, ConfigHelper* helper);
    // A new HorseData (HORSE_TYPE_DATA) or HorseOne (HORSE_TYPE_ONE) filled
    // from the template of `typeId`, else of "60009"; one reference, owned by
    // the caller (not autoreleased). Null, with a log line, when neither
    // template exists or the kind is another number.
    HorseData* getHorseByType(const std::string& typeId, int kind);
    // The template itself (borrowed), without the fallback; null when absent.
    HorseData* getTemplate(const std::string& typeId) const;
    // Points the template lookup's mount finder at this table.
    static void installTemplateFinder();

private:
    HorseManager() = default;
    ~HorseManager();

    marmot::MMDictionary* m_templates = nullptr;
};
