#pragma once
// The printable results page: a small HTML5 document the browser opens and the user prints.
// Every text is HTML-escaped here, so a lap caption or a translation cannot add markup. The
// main window supplies the texts already formatted; nothing here reads a control or a clock.
#include <QList>
#include <QString>

struct TResultsPageLap {
    QString time;  // the lap's own time, as the readout shows it
    QString total; // the total at the lap
};

struct TResultsPage {
    QString title;               // "Tickwell" and the product version
    QString stopwatchText;       // "Stopwatch"
    QString timeText;            // "Time": heading of the lap time column
    QString lapPrefix;           // heading of the lap number column
    QString readout;             // the big readout
    QString lapReadout;          // the running lap's readout
    QList<TResultsPageLap> laps; // oldest first; no table when empty
    QString statistics;          // the laps' summary line; none when empty
    QString chartSvg;            // an inline SVG built with its texts escaped (lap_chart.h)
    QString printedAt;           // date and time of the page
    QString notice;
    QString siteUrl;
    QString language; // the page's language tag ("en", "pt-BR"); none when empty
};

// The language tag of a language file's code ("du" is "nl", "pt" is "pt-BR"); empty when unknown.
QString HtmlLanguageTag(const QString& languageFileCode);

// The whole page, CR LF after every line.
QString BuildResultsPage(const TResultsPage& page);
// The page file's bytes: UTF-8 with a byte-order mark.
QByteArray EncodeResultsPage(const QString& html);
