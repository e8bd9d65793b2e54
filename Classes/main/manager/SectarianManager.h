#pragma once

#include <cstdint>
#include <string>

#include "Classes/framework/Singleton.h"

namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot
class AttackReportData;
class CSVFile;
class ConfigHelper;
class SectarianMapData;
class TempleOneInfoData;
class secttitle;

// The sect store: the sect map and title tables, read once at start-up, and
// what the server's sect pushes last listed (the office holders, the temples
// of one map, the attacks on the player's temple) with the report id a
// strike-back answers. Reached through Singleton<SectarianManager>; tests
// reset it with Singleton<SectarianManager>::release(). Main thread only.
class SectarianManager : public Singleton<SectarianManager> {
public:
    SectarianManager();
    virtual ~SectarianManager();

    virtual marmot::MMArray* getm_pOneJobInfoArr() const { return m_pOneJobInfoArr; }
    virtual int32_t getcountoftitle() const { return countoftitle; }
    virtual void setcountoftitle(int32_t count) { countoftitle = count; }

    // Start-up loaders (the first argument is not read). A repeated ID
    // replaces the row before; the title count counts every row read.
    void initMapData(CSVFile* unused, ConfigHelper* helper);
    void inititle(CSVFile* unused, ConfigHelper* helper);

    // Borrowed rows and records, null when absent.
    SectarianMapData* getOneMapData(const std::string& id);
    secttitle* getTitle(const std::string& id);
    TempleOneInfoData* getOneInfoData(const std::string& id);
    AttackReportData* getAttackReportDataByID(const std::string& id);
    // Sets the temple count of a map row; false (nothing changed) when the
    // map has no row.
    bool setMapTempleCount(const std::string& mapId, const std::string& count);

    // Appends (retained); a null record is ignored.
    void addOneMapData(TempleOneInfoData* record);
    void addOjobData(TempleOneInfoData* record);
    void addAttackReportData(AttackReportData* record);
    void releaseOneMapInfoData();
    void releaseJobInfoData();
    void releaseAttackReportData();
    marmot::MMArray* getOneMapInfoArr() const { return m_pOneMapInfoArr; }
    marmot::MMArray* getAttackReportArr() const { return m_pAttackReportArr; }

    void setReportID(const std::string& id) { m_sReportID = id; }
    const std::string& getReportID() const { return m_sReportID; }

private:
    marmot::MMDictionary* m_pSectTitleDict = nullptr;  // created by the first inititle
    marmot::MMArray* m_pAttackReportArr = nullptr;
    marmot::MMArray* m_pOneJobInfoArr = nullptr;
    marmot::MMArray* m_pOneMapInfoArr = nullptr;
    int32_t countoftitle = 0;
    marmot::MMDictionary* m_pSectMapDict = nullptr;
    std::string m_sReportID = "0";
};
