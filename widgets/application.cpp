#include "widgets/application.h"

#include <QLabel>
#include <QMessageBox>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "widgets/file_names.h"

namespace pixtile {
namespace {

TApplication* theApplication = nullptr;

// A text of the failure in UTF-8 but for the path it names, which is in the file
// system's own bytes and shows as the file list shows the file's name.
QString shownText(const std::string& text, const std::string& path) {
  const std::size_t at = path.empty() ? std::string::npos : text.find(path);
  if (at == std::string::npos) {
    return QString::fromStdString(text);
  }
  return QString::fromStdString(text.substr(0, at)) + shownFileName(path) +
         QString::fromStdString(text.substr(at + path.size()));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : qt_(argc, argv) {
  if (theApplication != nullptr) {
    throw std::logic_error("a second application object");
  }
  theApplication = this;
}

TApplication::~TApplication() { theApplication = nullptr; }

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

int TApplication::run() { return QApplication::exec(); }

void TApplication::busyChanged(bool busy) noexcept {
  if (theApplication != nullptr && theApplication->busyProbe_) {
    theApplication->busyProbe_(busy);
  }
}

void TApplication::showError(const FailureText& failure, QWidget* owner) {
  const QString message = shownText(failure.message, failure.path);
  if (errorSink_) {
    errorSink_(message);
    return;
  }
  QMessageBox box(QMessageBox::Critical, title_, message, QMessageBox::Ok,
                  owner != nullptr ? owner->window() : nullptr);
  // A path in the message is text, never markup.
  box.setTextFormat(Qt::PlainText);
  // Why, beneath the message, as the converter says it after the message.
  if (!failure.explanation.empty()) {
    box.setInformativeText(shownText(failure.explanation, failure.path));
    // The box makes its label for that text on the way; Qt gives it no format of its
    // own to set, and its default would take a path that looks like markup as markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
      label->setTextFormat(Qt::PlainText);
    }
  }
  box.setWindowModality(Qt::WindowModal);
  box.exec();
}

}  // namespace pixtile
