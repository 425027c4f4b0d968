#include "widgets/file_names.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>

namespace pixtile {

QString shownFileName(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Most names are ASCII, which every one of the encodings below reads alike.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return QString::fromLatin1(view);
  }
  // Stateless: a decoder that keeps state would hold back a sequence cut short at the
  // end ("caf\xE9") for more input, and show the name without it and without an error.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString shown = utf8(view);
  if (!utf8.hasError()) {
    return shown;
  }
  QStringDecoder shiftJis("CP932", QStringDecoder::Flag::Stateless);
  if (shiftJis.isValid()) {
    QString japanese = shiftJis(view);
    if (!shiftJis.hasError()) {
      return japanese;
    }
  }
  return shown;
}

}  // namespace pixtile
