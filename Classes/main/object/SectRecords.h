#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// The sect records. Numbers are kept as decimal text, 64-bit values whole.

// One row of "SectMap.csv". TempleCount is not a column: the map count, map
// change and map list messages set it.
class SectarianMapData : public marmot::MMObject {
public:
    std::string ID = "0";
    std::string Name = "0";
    std::string IsBase = "0";
    std::string SectType = "0";
    std::string TempleCount = "99";
};

// One row of "SectTitle.csv"; each field empty until read.
class secttitle : public marmot::MMObject {
public:
    std::string ID;
    std::string Lv;
    std::string Name;
    std::string NeedCredit;
    std::string Attack;
    std::string Defense;
    std::string Hp;
    std::string Magic;
    std::string DailyMerit;
    std::string DailyCoin;
    std::string DailyFeat;
};

// One player's sect and temple state, as the server lists it.
class TempleOneInfoData : public marmot::MMObject {
public:
    std::string id = "0";
    std::string name = "0";
    std::string lv = "0";
    std::string battlepower = "0";
    std::string templelv = "0";
    std::string templedefence = "0";
    std::string mapoftemple = "0";
    std::string secttype = "0";
    std::string sectcredit = "0";
    std::string sectfeats = "0";
    std::string sectjob = "0";
    std::string secttitle = "0";
    std::string costtaofaling = "0";
    std::string distance = "0";
    std::string sectcreditrank = "0";
    std::string rankawardfeatsview = "0";
    std::string secttitleid = "0";
    std::string secttitlelv = "0";
    std::string sectjobid = "0";
    std::string servername = "0";
    std::string serverid = "0";
};

// One attack on the player's temple.
class AttackReportData : public marmot::MMObject {
public:
    std::string attacktime = "0";
    std::string attacker = "0";  // the attacker's player id
    std::string report = "0";
    std::string attackername = "0";
    std::string serverid = "0";
    std::string id = "0";  // the report id
    bool isstrikeback = false;
};

// One sect shop offer. award is "type:typeId:count" of the offer's first
// award preview, empty when the offer has none.
class SectaeianitemData : public marmot::MMObject {
public:
    std::string index = "0";
    std::string needfeat = "0";
    std::string award = "0";
};

// One entry of the next sect credit award preview.
class sectrankawardData : public marmot::MMObject {
public:
    std::string award = "0";
    std::string count = "0";
};
