/*
 * Writes the printable results page as one HTML5 string from texts the window prepared, and
 * encodes it as UTF-8 behind a byte-order mark. BuildResultsPage writes the head, with the
 * optional language and the style rules, then three heading paragraphs. The laps table, the
 * summary and the chart follow only when they have content. The footer comes last and also closes
 * the body and the document. Each supplied text goes through Esc, except chartSvg, which is
 * inserted as markup.
 */
#include "core/results_page.h"

#include <QByteArray>
#include <QHash>

namespace {
QString Esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// Each rule becomes its own line inside the style element. style50 dresses the table's heading
// cells and style0 its data rows.
const char* const StyleRules[] = {
    ".style50 { font-family: 'Tahoma,Arial'; font-size: 14px; color: rgb(0,0,0); "
    "background-color: rgb(236,233,216)}",
    ".style0 { font-family: 'Tahoma,Arial'; font-size: 18px; color: rgb(0,0,0); "
    "background-color: rgb(255,255,255)}",
    "table { border-width: 1px; border-style: solid; border-color: #707070; border-collapse: collapse; }",
    "th, td { border-width: 1px; border-style: solid; border-color: #707070; }",
};

// The laps, oldest first, and the running lap as the last row.
QString LapsTable(const TResultsPage& page)
{
    const QString crlf = QStringLiteral("\r\n");
    QString html;
    const QString head =
        QStringLiteral("<td class=\"style50\" style=\"width: %1px; text-align: center;\"><b>");
    const QString cell = QStringLiteral("<td style=\"text-align: center;\">");
    const QString endCell = QStringLiteral("</td>");
    // The heading row ends without CR LF; each data row gets one.
    html += crlf + QStringLiteral("<table><tbody><tr>");
    // Column widths in pixels: 50 for the number column, 200 for each of the two time columns.
    html += head.arg(50) + Esc(page.lapPrefix) + QStringLiteral("</b></td>");
    html += head.arg(200) + Esc(page.timeText) + QStringLiteral("</b></td>");
    html += head.arg(200) + Esc(page.stopwatchText) + QStringLiteral("</b></td>");
    html += QStringLiteral("</tr>");
    auto row = [&](qsizetype number, const QString& time, const QString& total) {
        html += QStringLiteral("<tr class=\"style0\">");
        html += cell + QString::number(number) + endCell;
        html += cell + Esc(time) + endCell;
        html += cell + Esc(total) + endCell;
        html += QStringLiteral("</tr>") + crlf;
    };
    for (qsizetype k = 0; k < page.laps.size(); ++k)
        row(k + 1, page.laps[k].time, page.laps[k].total);
    // The running lap comes last as number laps.size() + 1, showing the lap readout and the big
    // readout. With three recorded laps it is row 4.
    row(page.laps.size() + 1, page.lapReadout, page.readout);
    html += QStringLiteral("</tbody></table>") + crlf;
    return html;
}

// The blue box with the date, the notice and the link.
QString Footer(const TResultsPage& page)
{
    QString html = QStringLiteral(
        "<div style=\"margin: 1em 0;\"><table><tbody><tr><td style=\"padding: 0; text-align: right; "
        "background-color: #6699cc; width: 460px; color: white; font-family: Tahoma, Arial; "
        "font-size: x-small;\">");
    html += Esc(page.printedAt) + QStringLiteral("<br>");
    html += Esc(page.notice) + QStringLiteral("<br>");
    // The link text is fixed; only the address comes from the page.
    html += QStringLiteral("<a href=\"") + Esc(page.siteUrl) + QStringLiteral("\">Tickwell</a><br>");
    // Closes the body and html elements opened by BuildResultsPage, so the footer has to come
    // last.
    html += QStringLiteral("</td></tr></tbody></table></div></body></html>\r\n");
    return html;
}
} // namespace

QString BuildResultsPage(const TResultsPage& page)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString title = Esc(page.title);

    // Presentation sits in style attributes rather than the old table and font attributes,
    // which HTML5 no longer allows; the page looks the same.
    QString html;
    // Reserves room for the fixed parts plus about 160 characters per lap, so a long run is not
    // copied again and again while the string grows.
    html.reserve(4096 + page.laps.size() * 160);
    html += QStringLiteral("<!DOCTYPE html>") + crlf;
    // An empty language leaves out the lang attribute. HtmlLanguageTag returns an empty string for
    // an unknown code.
    html += (page.language.isEmpty()
                 ? QStringLiteral("<html>")
                 : QStringLiteral("<html lang=\"") + Esc(page.language) + QStringLiteral("\">")) +
            QStringLiteral("<head><title>") + title + QStringLiteral("</title>") +
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
    // The rules sit inside an HTML comment within the style element.
    html += QStringLiteral("<style type=\"text/css\"><!--");
    for (const char* rule : StyleRules)
        html += crlf + QLatin1String(rule);
    html += crlf + QStringLiteral("--></style></head><body>");

    const QString para = QStringLiteral("<p style=\"font-family: 'Tahoma,Arial'; font-size: %1px;\">");
    // One paragraph style at different sizes: 26 pixels for the title and the stopwatch caption,
    // 36 for the big readout, and 16 for the summary below the table.
    html += para.arg(26) + title + QStringLiteral("</p>");
    html += para.arg(26) + Esc(page.stopwatchText) + QStringLiteral("</p>");
    html += para.arg(36) + Esc(page.readout) + QStringLiteral("</p>");

    if (!page.laps.isEmpty())
        html += LapsTable(page);
    if (!page.statistics.isEmpty())
        html += para.arg(16) + Esc(page.statistics) + QStringLiteral("</p>") + crlf;
    if (!page.chartSvg.isEmpty())
        html += QStringLiteral("<div style=\"margin: 1em 0; break-inside: avoid;\">") + page.chartSvg +
                QStringLiteral("</div>") + crlf;

    html += Footer(page);
    return html;
}

QString HtmlLanguageTag(const QString& code)
{
    // The language files' own codes, where they differ from the tags browsers know.
    static const QHash<QString, QString> tags{
        {QStringLiteral("ar"), QStringLiteral("ar")}, {QStringLiteral("cn"), QStringLiteral("zh-Hans")},
        {QStringLiteral("cz"), QStringLiteral("cs")}, {QStringLiteral("de"), QStringLiteral("de")},
        {QStringLiteral("dk"), QStringLiteral("da")}, {QStringLiteral("du"), QStringLiteral("nl")},
        {QStringLiteral("en"), QStringLiteral("en")}, {QStringLiteral("es"), QStringLiteral("es")},
        {QStringLiteral("fi"), QStringLiteral("fi")}, {QStringLiteral("fr"), QStringLiteral("fr")},
        {QStringLiteral("gr"), QStringLiteral("el")}, {QStringLiteral("hu"), QStringLiteral("hu")},
        {QStringLiteral("it"), QStringLiteral("it")}, {QStringLiteral("jp"), QStringLiteral("ja")},
        {QStringLiteral("ko"), QStringLiteral("ko")}, {QStringLiteral("no"), QStringLiteral("nb")},
        {QStringLiteral("pl"), QStringLiteral("pl")}, {QStringLiteral("pt"), QStringLiteral("pt-BR")},
        {QStringLiteral("ru"), QStringLiteral("ru")}, {QStringLiteral("se"), QStringLiteral("sv")},
        {QStringLiteral("tr"), QStringLiteral("tr")}, {QStringLiteral("tw"), QStringLiteral("zh-Hant")},
        {QStringLiteral("ua"), QStringLiteral("uk")},
    };
    // The code is lower-cased first, so "DU" and "du" both give "nl". A code not in the table
    // gives an empty string.
    return tags.value(code.toLower());
}

QByteArray EncodeResultsPage(const QString& html)
{
    return QByteArray("\xEF\xBB\xBF") + html.toUtf8();
}
