#pragma once

#include "model/VTBookmarkData.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <chrono>

// The files in a folder and in the folders below it, listed once and within limits, so that a
// file that left its place can be looked for there. Listing reads only names and inode
// numbers (one directory read per folder; no file is opened or measured), so even a large
// neighbourhood is cheap; a candidate is measured only when it is asked about.
class VTFileNeighbourhood
{
public:
    struct Limits
    {
        int depth = 4;          // folder levels listed below the starting folder
        int maxEntries = 20000; // directory entries read
        std::chrono::milliseconds maxDuration{1000};
    };

    // Lists the folder breadth-first, nearest files first. Hidden entries, symbolic links to
    // folders, mount points and folders on another file system are left out, so a link loop, a
    // mounted network share or /proc cannot hold the listing up (a mount point is known from the
    // system's mount table, without opening it: opening a hung share's folder would block).
    static VTFileNeighbourhood list(const QString &startFolder, const Limits &limits);

    // The first file listed that is `wanted` itself: same device and inode, same size and time.
    QString findSameFile(const VTBookmarkData::FileIdentity &wanted) const;
    // The first file listed under `name` with the same size and modification time: a copy on
    // another disk that kept its time. Times may differ by up to two seconds, the resolution of
    // the FAT file systems of memory cards and sticks.
    QString findCopy(const QString &name, const VTBookmarkData::FileIdentity &wanted) const;

    int entriesRead() const { return m_entriesRead; }
    qsizetype fileCount() const { return m_files.size(); }
    // False when a limit ended the listing before every folder within reach was read.
    bool isComplete() const { return m_complete; }

private:
    struct File
    {
        int folder;      // index into m_folders
        QByteArray name; // as the file system spells it
    };

    struct Pending
    {
        QByteArray folder;
        int depth;
    };

    QByteArray pathOf(int file) const;
    bool isMountPoint(const QByteArray &folder) const;
    // Lists one folder (opened through `fd`, which it closes) and queues its subfolders.
    void listFolder(int fd, const QByteArray &folder, int depth, quint64 device, QList<Pending> &pending,
                    const Limits &limits, std::chrono::steady_clock::time_point deadline);

    QList<QByteArray> m_folders;
    QList<File> m_files;
    QMultiHash<quint64, int> m_filesByInode;
    QMultiHash<QByteArray, int> m_filesByName;
    QSet<QPair<quint64, quint64>> m_listedFolders; // device and inode
    QSet<QByteArray> m_mountPoints; // never entered
    QByteArray m_startFolder;       // as given
    QByteArray m_canonicalStartFolder;
    int m_entriesRead = 0;
    bool m_complete = true;
};
