#pragma once
// A project for timesheet tests: the systems Clients and Activities, sessions added by start
// and length, the shipped English texts and fixed date formats, and the sheet shown as text.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/FormatSettings.h"
#include "reports/core/TimesheetModel.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/CsvText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Loads the shipped English file (copied beside the programs) once and selects it.
inline void UseShippedEnglish() {
    static const bool Loaded = [] {
        AppLanguages.LoadLanguageFile(ProgramFolder() + "languages/EN.lng");
        AppLanguages.SelectLanguage("EN");
        return true;
    }();
    (void)Loaded;
}

// A point in December 2026 (13 December is a Sunday); days past 31 run into January.
inline TDateTime Dec(int day, int hour, int minute = 0) {
    return EncodeDate(2026, 12, 1) + (day - 1) + EncodeTime(hour, minute, 0, 0);
}

// The default format settings (dates "2026-12-13", '.' decimals) for the life of the object.
struct DefaultFormats {
    DefaultFormats() { FormatSettings = TFormatSettings{}; }
    ~DefaultFormats() { FormatSettings = Saved; }
    TFormatSettings Saved = FormatSettings;
};

struct TimesheetProject {
    TimesheetProject() : Project({"Clients", "Activities"}) { UseShippedEnglish(); }

    Category* Client(const std::string& path) { return journal::At(Project.System(0), path); }
    Category* Activity(const std::string& path) { return journal::At(Project.System(1), path); }

    // A stopped session of `minutes` minutes.
    Period* Add(TDateTime start, int minutes, Category* client, Category* activity) {
        auto* session = new Period(&Project.Document);
        session->Start = start;
        session->Stop(start + minutes / 1440.0);
        session->Categories = {client, activity};
        Project.Document.Sessions.push_back(session);
        return session;
    }
    // A session that still runs.
    Period* AddRunning(TDateTime start, Category* client, Category* activity) {
        auto* session = new Period(&Project.Document);
        session->Start = start;
        session->Categories = {client, activity};
        Project.Document.Sessions.push_back(session);
        return session;
    }

    DefaultFormats Formats;
    journal::Project Project;
};

// A row as text: "H" for a week header, "-" for a spacer, otherwise its cells (without year)
// joined by "|".
inline std::string RowText(const TimesheetModel& sheet, int row) {
    switch (sheet.Rows[static_cast<size_t>(row)].Kind) {
    case WeekHeaderRow:
        return "H";
    case SpacerRow:
        return "-";
    default:
        break;
    }
    std::string text;
    for (int c = 0; c < sheet.LabelColumns + 8; ++c)
        text += (c ? "|" : "") + sheet.CellText(c, row, false);
    return text;
}

inline std::vector<std::string> SheetText(const TimesheetModel& sheet) {
    std::vector<std::string> rows;
    for (int r = 0; r < sheet.RowCount(); ++r)
        rows.push_back(RowText(sheet, r));
    return rows;
}
