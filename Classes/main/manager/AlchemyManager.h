#pragma once

namespace marmot {
class MMArray;
}
class AlchemyLevelData;
class CSVFile;
class ConfigHelper;

// The recipe groups.
enum AlchemyType { AlchemyType_0 = 0, AlchemyType_1 = 1, AlchemyType_2 = 2 };

// Alchemy's process-wide state (Singleton<AlchemyManager>): the recipe table
// split by type, the level table in file order, and the player's alchemy
// level and experience as the server last reported them. Main thread only.
class AlchemyManager {
public:
    AlchemyManager() = default;
    ~AlchemyManager();
    AlchemyManager(const AlchemyManager&) = delete;
    AlchemyManager& operator=(const AlchemyManager&) = delete;

    // Reads "config/XAlchemistRecipe.csv" through `config` (the first
    // argument is not used); a table that cannot be read leaves empty lists.
    void initAlchemyRecipe(CSVFile* unused, ConfigHelper* config);
    // Reads "config/XAlchemistExp.csv" the same way.
    void initAlchemyExp(CSVFile* unused, ConfigHelper* config);

    // The recipes of a type (borrowed); null for other types or before the
    // table was read.
    marmot::MMArray* getAlchemyArrByType(AlchemyType type) const;
    // Row `level` of the level table (borrowed), or null outside 1..rows.
    AlchemyLevelData* getAlchemyExpByLevel(int level) const;

    int getAlchemyLevel() const { return m_alchemyLevel; }
    void setAlchemyLevel(int level) { m_alchemyLevel = level; }
    int getAlchemyExp() const { return m_alchemyExp; }
    void setAlchemyExp(int exp) { m_alchemyExp = exp; }

private:
    marmot::MMArray* m_alchemyExpArr = nullptr;  // retained
    marmot::MMArray* m_alchemyArr0 = nullptr;    // retained
    marmot::MMArray* m_alchemyArr2 = nullptr;    // retained
    marmot::MMArray* m_alchemyArr1 = nullptr;    // retained
    int m_alchemyLevel = 1;
    int m_alchemyExp = 0;
};
