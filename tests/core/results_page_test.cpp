// The page text on its own; how a browser renders it is checked in the export tests.
#include "core/results_page.h"

#include <gtest/gtest.h>

namespace {
// Sets every text field to a string with a character that HTML escaping must change (<, >, & or
// "). A raw copy of any of these in the output therefore shows that a field went out unescaped.
// The readouts are plain digits and need no escaping.
TResultsPage Hostile()
{
    TResultsPage p;
    p.title = QStringLiteral("Tickwell <1>");
    p.stopwatchText = QStringLiteral("Stop\"watch\"");
    p.timeText = QStringLiteral("T&ime");
    p.lapPrefix = QStringLiteral("<b>& ");
    p.readout = QStringLiteral("00:01.00");
    p.lapReadout = QStringLiteral("00:00.50");
    p.laps = {{QStringLiteral("<i>"), QStringLiteral("00:00.50")}};
    p.printedAt = QStringLiteral("<script>");
    p.notice = QStringLiteral("A & B");
    p.siteUrl = QStringLiteral("https://example.com/?a=1&b=\"2\"");
    p.language = QStringLiteral("x\"y");
    return p;
}

TEST(ResultsPage, EveryTextIsEscaped)
{
    const QString html = BuildResultsPage(Hostile());
    // Each raw string must appear nowhere in the page, whichever field it came from.
    for (const char* raw :
         {"<1>", "\"watch\"", "T&ime", "<b>& ", "<i>", "<script>", "A & B", "&b=\"2\"", "x\"y"})
        EXPECT_FALSE(html.contains(QString::fromUtf8(raw))) << raw;
    // The site URL's escaped form is followed by a plain quote, so the URL must sit inside a
    // double-quoted attribute. The language must land escaped inside lang="...".
    for (const char* escaped :
         {"Tickwell &lt;1&gt;", "Stop&quot;watch&quot;", "T&amp;ime", "&lt;b&gt;&amp; ", "&lt;i&gt;",
          "&lt;script&gt;", "A &amp; B", "?a=1&amp;b=&quot;2&quot;\"", "lang=\"x&quot;y\""})
        EXPECT_TRUE(html.contains(QString::fromUtf8(escaped))) << escaped;
}

TEST(ResultsPage, NoLapsMeansNoTableButTheFooter)
{
    // Starts from the hostile values, so the emptied lap list is the only difference from the page
    // checked above.
    TResultsPage p = Hostile();
    p.laps.clear();
    const QString html = BuildResultsPage(p);
    // The footer's table must still be written when the lap table is left out.
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1); // the footer's
    EXPECT_FALSE(html.contains(QStringLiteral("style0\"")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>\r\n")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</html>\r\n")));
    // Every line break is CR LF.
    EXPECT_EQ(html.count(QLatin1Char('\n')), html.count(QStringLiteral("\r\n")));
    // The encoded page must begin with the UTF-8 byte order mark, directly followed by the
    // doctype.
    EXPECT_TRUE(EncodeResultsPage(html).startsWith("\xEF\xBB\xBF<!DOCTYPE html>"));
}

TEST(ResultsPage, StatisticsAndChartFollowTheTable)
{
    TResultsPage p = Hostile();
    p.statistics = QStringLiteral("Laps: 2 <avg>");
    // A title is placed inside the SVG so that the markup can be found again in the page.
    p.chartSvg = QStringLiteral("<svg><title>chart</title></svg>");
    const QString html = BuildResultsPage(p);
    const qsizetype table = html.indexOf(QStringLiteral("</tbody></table>"));
    const qsizetype stats = html.indexOf(QStringLiteral("Laps: 2 &lt;avg&gt;"));
    // The chart is searched for as it was given: unlike the statistics line, it goes into the page
    // as markup and is not escaped.
    const qsizetype chart = html.indexOf(p.chartSvg);
    EXPECT_LT(table, stats);
    EXPECT_LT(stats, chart);
    // The footer comes last.
    EXPECT_LT(chart, html.indexOf(QStringLiteral("#6699cc")));
}
} // namespace
