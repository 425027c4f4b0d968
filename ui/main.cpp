// The pixtile executable: the window and its message loop. It reads no command line
// beyond the options Qt itself takes (-platform and the like).
#include <QApplication>

#include "ui/pat01_p.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  pixtile::TForm1 Form1;
  Form1.show();
  return application.exec();
}
