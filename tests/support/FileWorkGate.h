#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <thread>

namespace VTTest {

// Holds the file work of imports at each image, just before the image's bookmark is made, until
// let go: an import then runs for as long as the test needs, however fast the machine. The gate
// holds every import's files until open(), or, made with HoldOnlyFolders, only the files below
// the folders given to hold() until each is released. Its state outlives it, so that a thread
// leaving the wait never touches a gate that is gone; one gate at a time.
class FileWorkGate
{
public:
    enum Holding { HoldEverything, HoldOnlyFolders };
    explicit FileWorkGate(Holding holding = HoldEverything);
    // Only once no import runs any more: the probe must not change while a file is collected.
    ~FileWorkGate();
    FileWorkGate(const FileWorkGate &) = delete;
    FileWorkGate &operator=(const FileWorkGate &) = delete;

    // Lets every file through, now and from then on.
    void open();
    // Opens from another thread after `delay`, while the GUI thread may be waiting for the work.
    void openAfter(std::chrono::milliseconds delay);
    // Holds the files below `folder` from now on, until release(folder) or open().
    void hold(const QString &folder);
    void release(const QString &folder);

private:
    std::thread m_opener;
};

} // namespace VTTest
