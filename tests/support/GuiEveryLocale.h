#pragma once
// Every locale Qt knows but C, for tests that must hold in all of them, and a label that names a
// locale with its script in a failure message ("sr_RS (Latin)").
#include <QList>
#include <QLocale>

#include <string>

QList<QLocale> EveryLocale();
std::string LocaleLabel(const QLocale& locale);
