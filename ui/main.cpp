// The pixtile executable: the application object, the one window and the message loop.
// It reads no command line beyond the options Qt itself takes (-platform and the like).
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

#include "widgets/application.h"
#include "core/text_file.h"
#include "ui/pat01_p.h"

int main(int argc, char** argv) {
  pixtile::TApplication Application(argc, argv);
  Application.setTitle(QStringLiteral("Pixtile"));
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
  pixtile::TextFileWriter::failWritesPastTheSizeLimit();
  pixtile::TForm1 Form1;
  Form1.show();
  return Application.run();
}
