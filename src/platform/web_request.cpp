#include "platform/web_request.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

namespace {
TQtWebRequestService qtService;
IWebRequestService* current = &qtService;

bool KnownOffline()
{
    // Only a backend that knows says "offline"; without one the request itself finds out.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    const QNetworkInformation* info = QNetworkInformation::instance();
    return info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
}
} // namespace

QString DecodeWebBody(const QByteArray& body)
{
    constexpr qsizetype chunkSize = 10240;
    QStringDecoder decoder(QStringDecoder::System);
    QString text;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        const qsizetype zero = chunk.indexOf('\0');
        text += decoder.decode(zero < 0 ? chunk : chunk.left(zero));
    }
    return text;
}

void TQtWebRequestService::FetchText(const QUrl& url, QObject* context, TWebTextDone done)
{
    QPointer<QObject> guard(context);
    auto finish = [guard, done](const QString& body) {
        if (guard && done)
            done(body);
    };
    const QString scheme = url.scheme().toLower();
    // The address comes from a language file: nothing but the web is asked.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        !QCoreApplication::instance() || KnownOffline()) {
        // Answered from the loop, as a request would be: the caller never sees its answer early.
        if (QObject* target = context ? context : QCoreApplication::instance())
            QMetaObject::invokeMethod(
                target, [finish] { finish({}); }, Qt::QueuedConnection);
        else
            finish({});
        return;
    }
    if (!manager_) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        manager_ = new QNetworkAccessManager(QCoreApplication::instance());
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tikwel"));
    QNetworkReply* reply = manager_->get(request);
    // A bound on the whole request, so a site that trickles bytes cannot hold it open either.
    QTimer::singleShot(timeoutMs_, reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        finish(ok ? DecodeWebBody(reply->readAll()) : QString());
    });
}

IWebRequestService& WebRequestService()
{
    return *current;
}

void SetWebRequestService(IWebRequestService* service)
{
    current = service ? service : &qtService;
}
