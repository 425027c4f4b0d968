// Helpers for the suites that test widgets: how GoogleTest prints the Qt values they
// compare (a widget by its object name), a stay in another current folder, and a plain
// coloured parent.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QPoint& point, std::ostream* out) { *out << '(' << point.x() << ", " << point.y() << ')'; }

inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << " x " << size.height(); }

inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << " x " << rect.height() << " at " << rect.x() << ", " << rect.y();
}

// A widget by its object name, which names the window's controls.
inline void PrintTo(const QWidget* widget, std::ostream* out) {
  *out << (widget == nullptr ? std::string("no widget") : widget->objectName().toStdString());
}

namespace pixtile::testing {

inline QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A widget of the given size filled with one colour, to see what a child draws over it.
inline void fillWith(QWidget& widget, const QColor& colour, QSize size) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, colour);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
  widget.resize(size);
}

// Puts the process in a folder for the object's lifetime: the file-selection controls
// start from the current folder.
class CurrentFolder {
public:
  explicit CurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
  std::filesystem::path saved_;
};

}  // namespace pixtile::testing
