#ifndef CLASSES_MAIN_CREATEAFOLDER_H
#define CLASSES_MAIN_CREATEAFOLDER_H

#include <string>

// Makes folder chains under the writable folder for downloads.
class CreateAFolder {
public:
    // path: absolute, ending in "/"; parents are made first when missing.
    // False when the folder already exists or nothing could be made.
    static bool createFolder(std::string path);
};

// The parent folder of a folder path, ending in "/": "/a/b/c/" -> "/a/b/".
std::string interceptionLastDiagonal(std::string path);

#endif
