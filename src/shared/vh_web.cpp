/*
 * Builds the web addresses the program opens, from build-time macros and language texts, and asks
 * the web its one background question through TOnlineButtonCheck. DateTimeToIso turns a day-count
 * stamp into the fixed text a running online stopwatch carries in its address. A stopped watch
 * sends its elapsed milliseconds instead. ShowOnlineButton answers at once from the language text
 * or a cached setting. Otherwise it starts OnlineButtonCheck().Ask and returns false, and the
 * answer arrives later through Answered.
 */
#include "shared/vh_web.h"

#include "settings/settings_schema.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"

#include <QDate>
#include <QTime>
#include <cmath>

#ifndef TICKWELL_PRODUCT_URL
#error "the build passes the web addresses"
#endif

namespace {
} // namespace

QString ProductSiteUrl()
{
    return QStringLiteral(TICKWELL_PRODUCT_URL);
}

QString SiblingSiteUrl(const QString& path)
{
    return QStringLiteral(TICKWELL_SIBLING_URL) + path;
}

QString OnlineClockDomain()
{
    return QStringLiteral(TICKWELL_ONLINE_CLOCK_DOMAIN).toLower();
}

QString StoreReviewUrl()
{
    // "appstream:" + id, not "appstream://": an address's host is lower-cased, the id is not.
    return QStringLiteral("appstream:") + QStringLiteral(TICKWELL_APP_ID);
}

// The stamp counts days from 1899-12-30, with the fraction giving the time of day.
QString DateTimeToIso(TDateTime localStamp)
{
    // Whole milliseconds first, so 23:59:59.9996 becomes the next day rather than ".1000".
    const qint64 ms = std::llround(localStamp * MsPerDay);
    const qint64 dayMs = static_cast<qint64>(MsPerDay);
    // Floor division, so negative stamps go back a whole day: ms = -1 gives days = -1 and the time
    // 23:59:59.999 on 1899-12-29.
    const qint64 days = ms >= 0 ? ms / dayMs : -((-ms + dayMs - 1) / dayMs);
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - days * dayMs));
    // Literal separators: the site reads this, not a person in some locale.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u'T' + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

void FetchWebText(const QString& url, QObject* context, TWebTextDone done)
{
    WebRequestService().FetchText(QUrl(url), context, std::move(done));
}

void TOnlineButtonCheck::Ask(const QString& url)
{
    // A second call while a request is open is dropped, together with its URL.
    if (pending_)
        return;
    pending_ = true;
    FetchWebText(url, this, [this](const QString& body) {
        pending_ = false;
        // Only the exact body "yes" counts; an empty body from a failed request is cached as false
        // like any refusal.
        const bool show = body == QLatin1String("yes");
        if (AppIni) {
            try {
                // A failed write is passed to HandleBackgroundError, and Answered is still
                // emitted.
                Settings::OnlineButtonAnswer.Write(AppIni, show);
            } catch (const std::exception& e) {
                HandleBackgroundError(e);
            }
        }
        emit Answered(show);
    });
}

TOnlineButtonCheck& OnlineButtonCheck()
{
    // Created on first use and shared by every caller, so the pending flag covers all of them.
    static TOnlineButtonCheck check;
    return check;
}

QString TVhLang::WebQuery(bool app) const
{
    const QString code = WebLangCode();
    // Language code "09" gets no hlang parameter.
    QString query = code == QLatin1String("09") ? QString() : QStringLiteral("?hlang=") + code;
    // For example, code "07" in the store edition with app true gives "?hlang=07&app".
    if (app && IsStoreEdition)
        query += query.isEmpty() ? QStringLiteral("?app") : QStringLiteral("&app");
    return query;
}

QString TVhLang::OnlineStopwatchUrl(bool running, TDateTime startStamp, qint64 elapsedMs,
                                    const QList<double>& laps, int timeFormat, bool lightTheme) const
{
    // Without text 163 there is no online clock, so no address is built.
    const QString base = GetText(163, {});
    if (base.isEmpty())
        return {};
    QString url = base + GetText(165, QStringLiteral("stopwatch")) + u'/';
    if (running)
        url += QStringLiteral("#start=") + DateTimeToIso(startStamp);
    else
        url += QStringLiteral("#enabled=0&msec=") + QString::number(elapsedMs);
    QStringList totals;
    for (double total : laps)
        totals << QString::number(RoundToMs(total));
    if (!totals.isEmpty())
        url += QStringLiteral("&laps=") + totals.join(u'.');
    url += QStringLiteral("&format=") + QString::number(timeFormat);
    // 0 for the light theme, 1 for any other.
    url += QStringLiteral("&theme=") + (lightTheme ? u'0' : u'1');
    return url;
}

bool TVhLang::ShowOnlineButton() const
{
    const QString base = GetText(163, {});
    if (base.isEmpty())
        return false;
    // Another site than the maker's: offered without asking.
    if (!base.toLower().contains(OnlineClockDomain()))
        return true;
    // The maker's site is asked about only with the English language and a settings store.
    if (Code != QLatin1String("en") || !AppIni)
        return false;
    // A cached answer wins, and no new request is made.
    if (Settings::OnlineButtonAnswer.Exists(AppIni))
        return Settings::OnlineButtonAnswer.Read(AppIni);
    // Asked in the background; the window shows the action when OnlineButtonCheck answers.
    OnlineButtonCheck().Ask(base + QStringLiteral("check-btn/"));
    return false;
}
