#pragma once

class LundaoStatusData;

// Owner of the debate's one state tree (Singleton<LundaoManager>): made with
// the manager, refilled in place by every status message, kept for the
// process. Main thread only.
class LundaoManager {
public:
    LundaoManager();
    ~LundaoManager();
    LundaoManager(const LundaoManager&) = delete;
    LundaoManager& operator=(const LundaoManager&) = delete;

    // Borrowed; never null.
    LundaoStatusData* getLundaoStatusData() const { return m_status; }

private:
    LundaoStatusData* m_status = nullptr;  // owned
};
