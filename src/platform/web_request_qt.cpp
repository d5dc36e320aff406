// Part of the services module: the web request through Qt Network.
#include "platform/services_module_parts.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {
bool KnownOffline()
{
    // Only a backend that knows says "offline"; without one the request itself finds out.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    const QNetworkInformation* info = QNetworkInformation::instance();
    return info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

class TQtWebGetter final : public IWebGetter {
public:
    void Get(const QUrl& url, const QString& userAgent, int timeoutMs, TWebBytesDone done) override
    {
        if (KnownOffline()) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done] { done(false, {}); }, Qt::QueuedConnection);
            return;
        }
        if (!manager_) {
            QNetworkProxyFactory::setUseSystemConfiguration(true);
            manager_ = new QNetworkAccessManager(QCoreApplication::instance());
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
        QNetworkReply* reply = manager_->get(request);
        // A bound on the whole request, so a site that trickles bytes cannot hold it open either.
        QTimer::singleShot(timeoutMs, reply, [reply] { reply->abort(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
            reply->deleteLater();
            const bool ok = reply->error() == QNetworkReply::NoError;
            done(ok, ok ? reply->readAll() : QByteArray());
        });
    }

private:
    QPointer<QNetworkAccessManager> manager_;
};
} // namespace

std::unique_ptr<IWebGetter> CreateQtWebGetter()
{
    return std::make_unique<TQtWebGetter>();
}
