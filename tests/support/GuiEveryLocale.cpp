/*
 * Asks Qt for its locales with language, script and territory left open, and drops C.
 */
#include "tests/support/GuiEveryLocale.h"

QList<QLocale> EveryLocale() {
    QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    locales.removeIf([](const QLocale& locale) { return locale.language() == QLocale::C; });
    return locales;
}

std::string LocaleLabel(const QLocale& locale) {
    // name() holds only language and territory, so Serbian in Cyrillic and in Latin would both
    // read sr_RS without the script.
    return locale.name().toStdString() + " (" +
           QLocale::scriptToString(locale.script()).toStdString() + ")";
}
