#ifndef CLASSES_MAIN_FILEPATHMANAGER_H
#define CLASSES_MAIN_FILEPATHMANAGER_H

// Loads the two tables that tell the file services how resources are stored:
// the name map (a CSV of "filename" -> "randomname") and the XOR list (base64
// of a JSON object: file name -> scrambling value).
class FilePathManager {
public:
    static FilePathManager* getInstance();

    void initWithCSV(const char* table, const char* folder);
    void initXor(const char* listFile, const char* folder);

private:
    FilePathManager() = default;
};

#endif
