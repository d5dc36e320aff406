#pragma once
// The web addresses the program opens and the one question it asks the web. The base addresses
// are fixed when the program is built (CMake cache variables, see the top-level CMakeLists);
// the online clock's address comes from the language file (text 163). Opening an address is
// ShellOpen's (vh_lib.h), the request itself is platform/web_request's. The language-dependent
// parts (WebQuery, OnlineStopwatchUrl, ShowOnlineButton) are TVhLang's, in vh_languages.h.
#include "core/date_time.h"
#include "platform/web_request.h"

#include <QObject>
#include <QString>

// The product's web site, ending in "/".
QString ProductSiteUrl();
// The sibling product's web site + path.
QString SiblingSiteUrl(const QString& path);
// The domain of the maker's online-clock site, lower case; an address from a language file that
// contains it is the maker's own site, which is asked before its button is shown.
QString OnlineClockDomain();
// The software centre's page of the program ("appstream:" + app id), where the store edition
// is rated.
QString StoreReviewUrl();

// A local stamp as "yyyy-mm-ddThh:nn:ss.zzz", whatever the desktop's separators.
QString DateTimeToIso(TDateTime localStamp);

// The body of a GET request, delivered to done on the main loop; empty on any failure.
void FetchWebText(const QString& url, QObject* context, TWebTextDone done);

// The background question "may the online stopwatch be offered?". One request at a time; the
// answer is cached as "TMainFormInfo" in the settings store before Answered is emitted.
class TOnlineButtonCheck : public QObject {
    Q_OBJECT
public:
    // Starts the request unless one is open already.
    void Ask(const QString& url);
    bool Pending() const { return pending_; }

signals:
    void Answered(bool show);

private:
    bool pending_ = false;
};

TOnlineButtonCheck& OnlineButtonCheck();
