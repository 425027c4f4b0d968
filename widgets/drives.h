// The drives the drive selector offers and the drive a folder lies on, worked out from
// the list of mounted file systems:
//
//   mountedFileSystems()  the machine's mounts, as the system reports them
//        |
//   driveRoots()          the root folders of those that count as drives (isDrive)
//        |
//   driveHolding()        the drive a given folder lies on
//
// On a system without drive letters a drive is the root folder of a mounted file
// system that holds files of its own; on Windows it is a volume's root, such as "C:/".
// Paths are Qt's, with "/" between folders.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pixtile {

// One mounted file system.
struct MountedFileSystem {
  QString root;              // the folder it is mounted on
  QByteArray device;         // what it is mounted from: "/dev/sda1", "server:/export", "proc"
  QByteArray type;           // "ext4", "nfs4", "tmpfs" ...
  bool ready = true;         // it can be read now (a Windows drive with its disc in)
  bool rootIsFolder = true;  // containers also mount single files, such as /etc/hosts
};

QList<MountedFileSystem> mountedFileSystems();

// A file system counts as a drive when it holds files of its own: one on a block
// device or a network share. Kernel views (proc, sysfs, cgroup), memory file systems
// and packaged read-only images (squashfs) would only crowd the list. Every ready
// Windows volume is a drive. Only folders are drives.
bool isDrive(const MountedFileSystem& mount);

// The drives' root folders, cleaned, sorted and each once. On a system without drive
// letters the root folder "/" is always among them, whatever it is mounted from (an
// overlay in a container).
QStringList driveRoots(const QList<MountedFileSystem>& mounts);

// The drive that a folder (absolute and clean) lies on: the deepest drive root above
// it or equal to it, or the first drive when none is.
QString driveHolding(const QString& folder, const QStringList& roots);

}  // namespace pixtile
