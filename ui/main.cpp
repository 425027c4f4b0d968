// The pixtile executable: the application object, the one window and the message loop.
// It reads no command line beyond the options Qt itself takes (-platform and the like).
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

#include "core/language.h"
#include "core/window_design.h"
#include "system/environment.h"
#include "system/memory_advice.h"
#include "system/standard_streams.h"
#include "system/unfinished_files.h"
#include "ui/pat01_p.h"
#include "widgets/application.h"

int main(int argc, char** argv) {
  // Started with a standard stream closed, the window would otherwise write a page on
  // descriptor 2 that Qt's warnings go to.
  pixtile::guardStandardStreams();
  // Japanese or English by the locale alone, as a desktop application chooses.
  pixtile::setLanguage(pixtile::languageOf(pixtile::localeVariablesOfEnvironment(), false));
  pixtile::TApplication Application(argc, argv);
  const std::string_view title = pixtile::design::window().applicationTitle.shown();
  Application.setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  // The desktop shows the window under its menu entry, and with the project's icon
  // (built in, so that it shows from the build folder too).
  QGuiApplication::setDesktopFileName(QStringLiteral(PIXTILE_APP_ID));
  QIcon icon;
  for (QDirIterator sizes(QStringLiteral(":/icon"), QDirIterator::Subdirectories); sizes.hasNext();) {
    if (const QString file = sizes.next(); file.endsWith(QStringLiteral(".png"))) {
      icon.addFile(file);
    }
  }
  QApplication::setWindowIcon(icon);
  pixtile::failWritesPastTheSizeLimit();
  pixtile::setPictureMemoryAdvice(pixtile::adviseHugePages);
  pixtile::TForm1 Form1;
  Form1.show();
  return Application.run();
}
