/*
 * Provides the default web request service plus a process-wide current service, which
 * SetWebRequestService can replace and a null argument restores. FetchText checks the address and
 * creates a web getter from the services module on first need. It then hands done either the
 * decoded body or empty text, and every failure is queued to the event loop.
 */
#include "platform/web_request.h"

#include "platform/services_module.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringDecoder>

namespace {
TQtWebRequestService qtService;
IWebRequestService* current = &qtService;
} // namespace

// A null module source falls back to ServicesModule itself, which loads the library only once.
TQtWebRequestService::TQtWebRequestService(int timeoutMs, TModuleSource module)
    : timeoutMs_(timeoutMs), module_(module ? std::move(module) : TModuleSource(&ServicesModule))
{
}

TQtWebRequestService::~TQtWebRequestService() = default;

QString DecodeWebBody(const QByteArray& body)
{
    constexpr qsizetype chunkSize = 10240;
    QStringDecoder decoder(QStringDecoder::System);
    QString text;
    // Bytes go through the decoder in 10240-byte chunks, each cut at its first zero byte. For
    // example, 25000 bytes pass as pieces starting at 0, 10240 and 20480, and the decoder's state
    // joins characters split across pieces.
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        const qsizetype zero = chunk.indexOf('\0');
        text += decoder.decode(zero < 0 ? chunk : chunk.left(zero));
    }
    return text;
}

void TQtWebRequestService::FetchText(const QUrl& url, QObject* context, TWebTextDone done)
{
    // done is skipped when context has been destroyed before the answer arrives.
    QPointer<QObject> guard(context);
    auto finish = [guard, done](const QString& body) {
        if (guard && done)
            done(body);
    };
    // Answered from the loop, as a request would be: the caller never sees its answer early.
    auto fail = [context, finish] {
        if (QObject* target = context ? context : QCoreApplication::instance())
            QMetaObject::invokeMethod(
                target, [finish] { finish({}); }, Qt::QueuedConnection);
        else
            finish({});
    };
    const QString scheme = url.scheme().toLower();
    // The address comes from a language file: nothing but the web is asked.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        !QCoreApplication::instance()) {
        fail();
        return;
    }
    // The getter is made once and kept; while the module is missing, each request asks module_
    // again and fails.
    if (!getter_) {
        QString why;
        if (const TServicesModule* module = module_(&why))
            getter_ = module->CreateWebGetter();
        else if (!saidMissing_) {
            // A damaged installation: said once, and every request fails as one without a network.
            saidMissing_ = true;
            qWarning().noquote() << QStringLiteral("Web request: no network module (%1)").arg(why);
        }
    }
    if (!getter_) {
        fail();
        return;
    }
    getter_->Get(url, QStringLiteral("Tikwel"), timeoutMs_,
                 [finish](bool ok, const QByteArray& body) { finish(ok ? DecodeWebBody(body) : QString()); });
}

IWebRequestService& WebRequestService()
{
    return *current;
}

void SetWebRequestService(IWebRequestService* service)
{
    current = service ? service : &qtService;
}
