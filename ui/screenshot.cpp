// pixtile-screenshot OUT.png: draws the real window, as it opens in the current folder,
// into a PNG, in the language its locale chooses as the tool's does. Meant for Qt's
// offscreen platform, where no window manager is involved.
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "core/language.h"
#include "widgets/application.h"
#include "ui/pat01_p.h"

int main(int argc, char** argv) {
  pixtile::setLanguage(pixtile::languageOf(pixtile::localeVariablesOfEnvironment(), false));
  pixtile::TApplication application(argc, argv);
  application.setTitle(QStringLiteral("Pixtile"));
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 2) {
    std::fputs("usage: pixtile-screenshot OUT.png\n", stderr);
    return 2;
  }
  pixtile::TForm1 form;
  form.show();
  QApplication::processEvents();
  if (!form.grab().save(arguments[1], "PNG")) {
    std::fprintf(stderr, "pixtile-screenshot: cannot write %s\n", qPrintable(arguments[1]));
    return 1;
  }
  return 0;
}
