// The pixtile executable: the application object, the one window and the message loop.
// It reads no command line beyond the options Qt itself takes (-platform and the like).
#include "platform/widgets/application.h"
#include "ui/pat01_p.h"

int main(int argc, char** argv) {
  pixtile::TApplication Application(argc, argv);
  Application.setTitle(QStringLiteral("Pixtile"));
  pixtile::TForm1 Form1;
  Form1.show();
  return Application.run();
}
