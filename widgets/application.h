// The application object and what every event handler runs inside.
//
//   TApplication   Qt's application object, the tool's title, the message loop and the
//                  error box for an error that escapes an event handler
//   connectHandler ties a Qt signal to a handler method behind runHandler
//   runHandler     the one guard: an error escaping a handler goes to the error box,
//                  never into Qt's event dispatch, which must not be thrown through;
//                  its words come from the core's one catch point (failureText,
//                  core/error.h), as the converter's do
//   BusyCursor     the hourglass for the whole screen while it lives
#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <functional>

#include "core/error.h"

class QWidget;

namespace pixtile {

class TApplication {
public:
  // Initialises the application from the command line Qt itself takes. There is one
  // application object per process.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication& instance();

  // Names the tool to the desktop and captions the error box.
  const QString& title() const { return title_; }
  void setTitle(const QString& title);

  // Runs the message loop until the last window has closed.
  int run();

  // The error box, modal to owner's window: the title as caption, the error icon, an
  // OK button and the failure's message (which ends with its "."); the path in it is
  // shown as the file list shows a name.
  void showError(const FailureText& failure, QWidget* owner);

  // Tests and the screenshot take the box's message instead of a modal box; an empty
  // sink brings the box back.
  using ErrorSink = std::function<void(const QString& message)>;
  void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }

  // Tests look at the window while the hourglass shows: the probe is called just after
  // a BusyCursor has shown it (true) and just before it goes (false). Empty: none.
  using BusyProbe = std::function<void(bool busy)>;
  void setBusyProbe(BusyProbe probe) { busyProbe_ = std::move(probe); }
  // What BusyCursor tells; nothing happens without an application object or a probe.
  static void busyChanged(bool busy) noexcept;

private:
  QApplication qt_;
  QString title_;
  ErrorSink errorSink_;
  BusyProbe busyProbe_;
};

// Runs handler; whatever it throws is shown in the error box over owner's window.
template <typename Handler>
void runHandler(QWidget* owner, Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    TApplication::instance().showError(failureText(), owner);
  }
}

// Calls receiver's handler method, behind runHandler, whenever sender emits signal.
template <typename Sender, typename Signal, typename Receiver>
void connectHandler(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)()) {
  QObject::connect(sender, signal, receiver,
                   [receiver, handler] { runHandler(receiver, [&] { (receiver->*handler)(); }); });
}

class BusyCursor {
public:
  BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TApplication::busyChanged(true);
  }
  ~BusyCursor() {
    TApplication::busyChanged(false);
    QApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace pixtile
