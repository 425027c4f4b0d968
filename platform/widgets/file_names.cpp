/*
 * Turns a file name's raw bytes into text for display: UTF-8 if the bytes decode cleanly, else
 * CP932 if Qt offers it and decodes cleanly, else the flawed UTF-8 result.
 */
#include "platform/widgets/file_names.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace pixtile {

QString shownFileName(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString shown = utf8(view);
  if (!utf8.hasError()) {
    return shown;
  }
  QStringDecoder shiftJis("CP932");
  if (shiftJis.isValid()) {
    QString japanese = shiftJis(view);
    if (!shiftJis.hasError()) {
      return japanese;
    }
  }
  return shown;
}

}  // namespace pixtile
