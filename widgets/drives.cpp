/*
 * Turns the system's mount list into the drive roots the selector offers, and picks for a folder
 * the deepest of those roots it lies under; driveHolding expects roots as driveRoots returns them.
 */
#include "widgets/drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace pixtile {
namespace {

bool liesOn(const QString& folder, const QString& root) {
  if (root.endsWith(u'/')) {
    return folder.startsWith(root);
  }
  // A root without a trailing "/" must be followed by one, so "/media/usb" does not hold
  // "/media/usb2".
  return folder == root || folder.startsWith(root + u'/');
}

}  // namespace

QList<MountedFileSystem> mountedFileSystems() {
  QList<MountedFileSystem> mounts;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    mounts.append({.root = volume.rootPath(),
                   .device = volume.device(),
                   .type = volume.fileSystemType(),
                   .ready = volume.isValid() && volume.isReady(),
                   .rootIsFolder = QFileInfo(volume.rootPath()).isDir()});
  }
  return mounts;
}

bool isDrive(const MountedFileSystem& mount) {
  if (!mount.ready || !mount.rootIsFolder) {
    return false;
  }
#ifdef Q_OS_WIN
  return true;
#else
  static const QByteArrayList kNetworkTypes = {"nfs", "nfs4", "cifs", "smb3"};
  if (kNetworkTypes.contains(mount.type)) {
    return true;
  }
  return mount.device.startsWith("/dev/") && mount.type != "squashfs";
#endif
}

QStringList driveRoots(const QList<MountedFileSystem>& mounts) {
  QStringList roots;
  for (const MountedFileSystem& mount : mounts) {
    if (isDrive(mount)) {
      roots.append(QDir::cleanPath(mount.root));
    }
  }
#ifndef Q_OS_WIN
  roots.append(QDir::rootPath());
#endif
  roots.sort();
  // Drops the "/" added above when a mount already gave it.
  roots.removeDuplicates();
  return roots;
}

QString driveHolding(const QString& folder, const QStringList& roots) {
  QString holding;
  for (const QString& root : roots) {
    // The longest matching root is the deepest: "/home/a" under the roots "/" and "/home" gives
    // "/home".
    if (liesOn(folder, root) && root.size() > holding.size()) {
      holding = root;
    }
  }
  // With no roots at all, the result is an empty text.
  return holding.isEmpty() && !roots.isEmpty() ? roots.first() : holding;
}

}  // namespace pixtile
