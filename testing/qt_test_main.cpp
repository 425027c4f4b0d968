// The main of the suites that need widgets: one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  // Always Qt's offscreen platform: no display needed, one fixed screen, and no window
  // manager to move, decorate or activate windows behind the tests' back.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
