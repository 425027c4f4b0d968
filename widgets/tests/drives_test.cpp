/*
 * Checks the drive helpers against hand-made mount lists. isDrive should accept disks and network
 * shares but reject pseudo, loop, overlay and unready mounts, as well as a root that is no folder.
 * driveRoots should turn mounts into sorted, distinct roots, and driveHolding should pick the root
 * a folder lies under. Each case table puts the expected answer beside its input.
 */
#include <gtest/gtest.h>

#include "widgets/drives.h"
#include "testing/qt_test_support.h"

namespace pixtile {
namespace {

// Builds a mount from root, device and type only, so ready and rootIsFolder keep the struct's
// defaults, which the last two cases set by name.
MountedFileSystem mount(const char* root, const char* device, const char* type) {
  return {.root = root, .device = device, .type = type};
}

TEST(DrivesTest, FileSystemsWithFilesOfTheirOwnAreDrives) {
  const struct {
    MountedFileSystem mount;
    bool drive;
  } cases[] = {
      {mount("/", "/dev/sda1", "ext4"), true},
      {mount("/media/usb", "/dev/sdb1", "vfat"), true},
      {mount("/home/share", "server:/export/home", "nfs4"), true},
      {mount("/mnt/nas", "//nas/photos", "cifs"), true},
      {mount("/mnt/old", "server:/old", "nfs"), true},
      {mount("/mnt/smb", "//nas/smb3", "smb3"), true},
      {mount("/snap/core/1", "/dev/loop3", "squashfs"), false},
      {mount("/proc", "proc", "proc"), false},
      {mount("/sys/fs/cgroup", "cgroup2", "cgroup2"), false},
      {mount("/dev/shm", "tmpfs", "tmpfs"), false},
      {mount("/", "overlay", "overlay"), false},
      {{.root = "/media/cd", .device = "/dev/sr0", .type = "iso9660", .ready = false}, false},
      {{.root = "/etc/hosts", .device = "/dev/vda", .type = "ext4", .rootIsFolder = false}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isDrive(c.mount), c.drive) << c.mount.root.toStdString() << " " << c.mount.device.toStdString();
  }
}

TEST(DrivesTest, RootsAreCleanSortedOnceAndAlwaysHoldTheRoot) {
  const QList<MountedFileSystem> mounts = {
      mount("/media/usb/", "/dev/sdb1", "vfat"), mount("/proc", "proc", "proc"),   mount("/boot", "/dev/sda2", "ext4"),
      mount("/media/usb", "/dev/sdb1", "vfat"),  mount("/", "overlay", "overlay"),
  };
  // The two spellings of /media/usb come out as one root, proc drops out, and / stays even though
  // its only mount is overlay.
  EXPECT_EQ(driveRoots(mounts), (QStringList{"/", "/boot", "/media/usb"}));
  // Even with no mounts at all, the list still holds /.
  EXPECT_EQ(driveRoots({}), QStringList{"/"});
}

TEST(DrivesTest, AFolderLiesOnTheDeepestDriveAboveIt) {
  const QStringList roots = {"/", "/media/usb", "/media/usb/inner"};
  const std::pair<const char*, const char*> cases[] = {
      {"/home/user", "/"},
      {"/", "/"},
      {"/media/usb", "/media/usb"},
      {"/media/usb/photos", "/media/usb"},
      {"/media/usb2", "/"},  // a longer name, not a folder below
      {"/media/usb/inner/a", "/media/usb/inner"},
  };
  for (const auto& [folder, drive] : cases) {
    EXPECT_EQ(driveHolding(folder, roots), drive) << folder;
  }
  // A folder on no listed drive belongs to the first one.
  EXPECT_EQ(driveHolding("C:/data", {"D:/", "E:/"}), "D:/");
  EXPECT_EQ(driveHolding("D:/data", {"C:/", "D:/"}), "D:/");
}

}  // namespace
}  // namespace pixtile
