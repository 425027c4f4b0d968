/*
 * Keeps the one live TApplication in a file-level pointer, so that instance() and the static
 * busyChanged can reach it. The constructor registers the object and refuses a second one, and the
 * destructor clears the pointer. Errors go to errorSink_ when one is set, and otherwise to a modal
 * critical message box titled with the stored title.
 */
#include "platform/widgets/application.h"

#include <QMessageBox>
#include <QWidget>
#include <stdexcept>

namespace pixtile {
namespace {

TApplication* theApplication = nullptr;

}  // namespace

TApplication::TApplication(int& argc, char** argv) : qt_(argc, argv) {
  // The body runs after qt_ is built, so a refused second object still creates and destroys its
  // own QApplication member, and the first stays registered.
  if (theApplication != nullptr) {
    throw std::logic_error("a second application object");
  }
  theApplication = this;
}

TApplication::~TApplication() {
  theApplication = nullptr;
}

TApplication& TApplication::instance() {
  if (theApplication == nullptr) {
    throw std::logic_error("no application object");
  }
  return *theApplication;
}

void TApplication::setTitle(const QString& title) {
  title_ = title;
  QApplication::setApplicationName(title);
}

int TApplication::run() {
  return QApplication::exec();
}

// Does nothing when no application exists or no probe is set.
void TApplication::busyChanged(bool busy) noexcept {
  if (theApplication != nullptr && theApplication->busyProbe_) {
    theApplication->busyProbe_(busy);
  }
}

void TApplication::showError(const std::exception& error, QWidget* owner) {
  // The message gains a closing full stop, e.g. what() "disk full" is shown as "disk full.".
  const QString message = QString::fromUtf8(error.what()) + QLatin1Char('.');
  if (errorSink_) {
    errorSink_(message);
    return;
  }
  // With an owner, the box hangs off its top-level window, so window modality blocks only that
  // window.
  QMessageBox box(QMessageBox::Critical, title_, message, QMessageBox::Ok, owner != nullptr ? owner->window() : nullptr);
  // A path in the message is text, never markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::WindowModal);
  box.exec();
}

}  // namespace pixtile
