// The main of the window's suites: one application object for the whole run, as the
// tool has, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include "widgets/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  pixtile::TApplication application(argc, argv);
  application.setTitle(QStringLiteral("Pixtile"));
  return RUN_ALL_TESTS();
}
