/*
 * Both directions pass through UTF-8; only ToQt first runs the bytes through ToDisplayUtf8.
 */
#include "platform/gui/QtText.h"

#include "platform/core/Text.h"

QString ToQt(const AnsiString& text) {
    AnsiString utf8 = ToDisplayUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

AnsiString FromQt(const QString& text) {
    return text.toUtf8().toStdString();
}
