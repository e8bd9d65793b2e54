#pragma once
// A throw-away resource tree for tests: <tmp>/res is the bundle and
// <tmp>/data the per-user data folder (writable folder <tmp>/data/Documents/).
// Construction points the file utilities and the user defaults at it;
// destruction removes it and leaves fresh singletons behind. Engine-only: the
// game's tests use GameResourceFixture, which also resets the game's caches.

#include <string>

namespace marmot {
namespace test {

class ResourceFixture {
public:
    ResourceFixture();
    ~ResourceFixture();
    ResourceFixture(const ResourceFixture&) = delete;
    ResourceFixture& operator=(const ResourceFixture&) = delete;

    const std::string& root() const { return m_root; }
    std::string resourcePath(const std::string& relative) const;
    std::string writablePath(const std::string& relative) const;

    // Writes bytes under the bundle or the writable folder (folders made).
    std::string writeResource(const std::string& relative, const std::string& bytes) const;
    std::string writeWritable(const std::string& relative, const std::string& bytes) const;

    // "Info.plist" of the bundle with the identity keys.
    void writeBundleInfo(const std::string& identifier, const std::string& shortVersion, const std::string& build,
                         const std::string& displayName = "Morvane") const;
    // Search paths as the start-up sets them: writable folder, then the bundle.
    void useWritableFirst() const;

    // Drops the file utilities and user-default singletons (a "restart").
    static void resetEngineFiles();

private:
    std::string m_root;
};

// Writes a file, creating its folders; returns the path.
std::string writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// Standard base64 of bytes (for fixtures).
std::string base64(const std::string& bytes);
// The stored form of a file registered in the XOR table with value v: every
// byte XORed with the low byte of v, then 4 * v bytes that are not content.
std::string xorScramble(const std::string& content, int value);

}  // namespace test
}  // namespace marmot
