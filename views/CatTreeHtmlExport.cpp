/*
 * Builds an HTML table page from a list of rows and, separately, stores a finished page on disk.
 * The page is put together as one string in memory, and the writer takes whatever string it is
 * given. Depths count from the first row, so a subtree taken from deep in a tree still starts at
 * the left edge.
 */
#include "views/CatTreeHtmlExport.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "services/core/Block.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Font sizes are relative: "+1" for the top of a three-level export, "-1" for its deepest rows.
AnsiString FontSizeText(int size) {
    // The sign matters: HTML reads "+0" as relative to the base font size, but a bare number as an
    // absolute size.
    return size >= 0 ? "+" + IntToStr(size) : "-" + IntToStr(-size);
}

} // namespace

AnsiString CatTreeHtmlPage(const std::vector<HtmlExportRow>& rows, TDateTime today,
                           const AnsiString& filterText) {
    // Without rows the page still gets its heading row, with `levels` at 1.
    const int top = rows.empty() ? 0 : rows.front().Depth;
    int deepest = top;
    for (const HtmlExportRow& row : rows)
        deepest = std::max(deepest, row.Depth);
    const int levels = deepest - top + 1;

    Block page;
    page.AppendLine("<html><head>");
    // The texts are UTF-8; without saying so a browser reads them in its own default encoding.
    page.AppendLine("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    page.AppendLine("<title>" + XmlEscape(AppLanguages.Text("timeUsed")) + "</title>");
    page.AppendLine("</head><body>");
    page.AppendLine(XmlEscape(AppLanguages.Text("Date")) + ": " + IsoDateText(today) + "<br>");
    if (!filterText.empty())
        page.AppendLine(XmlEscape(AppLanguages.Text("filter.Filter")) + ": " +
                        XmlEscape(filterText) + "<br>");
    page.AppendLine("<p><table>");
    page.AppendLine("<tr><td colspan='" + IntToStr(levels) + "'><i>" +
                    XmlEscape(AppLanguages.Text("Name")) + "</i><td><i>" +
                    XmlEscape(AppLanguages.Text("session.Length")) + " (" +
                    XmlEscape(AppLanguages.Text("hourAb")) + ":" +
                    XmlEscape(AppLanguages.Text("minuteAb")) + ")</i></tr>");
    for (const HtmlExportRow& row : rows) {
        // Empty cells plus the name cell's span add up to `levels`, which keeps the times in one
        // column. For depths 2, 3 and 4, `levels` is 3, and the row at depth 3 gets one empty
        // cell, span 2 and font "+0".
        const int level = row.Depth - top + 1;
        const int span = deepest - row.Depth + 1;
        const AnsiString font = "<font size='" + FontSizeText(span - 2) + "'>";
        page.AppendLine("<tr>");
        for (int i = 1; i < level; ++i)
            page.AppendText("<td width='20'>");
        page.AppendText("<td");
        if (span != 1)
            page.AppendText(" colspan='" + IntToStr(span) + "'");
        page.AppendText(">" + font + XmlEscape(row.Name) + "</font>");
        page.AppendText("<td align='right'>" + font + XmlEscape(row.LengthText) + "</font>");
    }
    page.AppendLine("</table></body></html>");
    return page.ToString();
}

void WriteCatTreeHtml(const AnsiString& path, const AnsiString& page) {
    File file(path, FileAccess::Write, FileShare::None, FileCreation::CreateAlways);
    try {
        file.WriteAll(page);
        file.Close();
    } catch (const Exception&) {
        // Closed before the removal, because some systems refuse to delete an open file.
        file.Close();
        std::error_code ignored;
        // The error code keeps a failed removal from throwing, so the caller gets the original
        // exception.
        std::filesystem::remove(path, ignored);
        throw;
    }
}
