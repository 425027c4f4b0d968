// pixtile-screenshot OUT.png [PICTURE]: draws the real window, as it opens in the
// current folder, into a PNG, in the language its locale chooses as the tool's does;
// with PICTURE, a file of that folder, once that file is chosen in the file list as a
// click chooses it and its preview shows. Meant for Qt's offscreen platform, where no
// window manager is involved.
#include <QApplication>
#include <QListWidgetItem>
#include <QPixmap>
#include <cstdio>

#include "core/language.h"
#include "system/environment.h"
#include "widgets/application.h"
#include "widgets/file_controls.h"
#include "ui/pat01_p.h"

int main(int argc, char** argv) {
  pixtile::setLanguage(pixtile::languageOf(pixtile::localeVariablesOfEnvironment(), false));
  pixtile::TApplication application(argc, argv);
  application.setTitle(QStringLiteral("Pixtile"));
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 2 && arguments.size() != 3) {
    std::fputs("usage: pixtile-screenshot OUT.png [PICTURE]\n", stderr);
    return 2;
  }
  // A failure goes to standard error: an error box would wait for a click that never
  // comes.
  bool failed = false;
  application.setErrorSink([&failed](const QString& message) {
    std::fprintf(stderr, "pixtile-screenshot: %s\n", qPrintable(message));
    failed = true;
  });
  pixtile::TForm1 form;
  form.show();
  QApplication::processEvents();
  if (arguments.size() == 3) {
    auto* files = form.findChild<pixtile::TFileListBox*>(QStringLiteral("FileListBox1"));
    const QList<QListWidgetItem*> found =
        files != nullptr ? files->findItems(arguments[2], Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (found.size() != 1) {
      std::fprintf(stderr, "pixtile-screenshot: %s is not in the file list\n", qPrintable(arguments[2]));
      return 1;
    }
    files->setCurrentItem(found.first());
    QApplication::processEvents();
  }
  if (failed) {
    return 1;
  }
  if (!form.grab().save(arguments[1], "PNG")) {
    std::fprintf(stderr, "pixtile-screenshot: cannot write %s\n", qPrintable(arguments[1]));
    return 1;
  }
  return 0;
}
