#include "widgets/application.h"

#include <QMessageBox>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "widgets/file_names.h"

namespace pixtile {
namespace {

TApplication* theApplication = nullptr;

// The message in UTF-8 but for the path it names, which is in the file system's own
// bytes and shows as the file list shows the file's name.
QString shownMessage(const FailureText& failure) {
  const std::string& message = failure.message;
  const std::size_t at = failure.path.empty() ? std::string::npos : message.find(failure.path);
  if (at == std::string::npos) {
    return QString::fromStdString(message);
  }
  return QString::fromStdString(message.substr(0, at)) + shownFileName(failure.path) +
         QString::fromStdString(message.substr(at + failure.path.size()));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : qt_(argc, argv) {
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

void TApplication::busyChanged(bool busy) noexcept {
  if (theApplication != nullptr && theApplication->busyProbe_) {
    theApplication->busyProbe_(busy);
  }
}

void TApplication::showError(const FailureText& failure, QWidget* owner) {
  const QString message = shownMessage(failure);
  if (errorSink_) {
    errorSink_(message);
    return;
  }
  QMessageBox box(QMessageBox::Critical, title_, message, QMessageBox::Ok, owner != nullptr ? owner->window() : nullptr);
  // A path in the message is text, never markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::WindowModal);
  box.exec();
}

}  // namespace pixtile
