#pragma once
// The one web request of the program: a GET whose body comes back as text, in the background.
// What the body means, and whether to ask at all, is decided by the caller (shared/vh_web).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class IWebGetter;
struct TServicesModule;

// done(body) runs on the main thread's loop once the request has ended; the body is empty on
// any failure. It never runs when context is gone by then.
using TWebTextDone = std::function<void(const QString& body)>;

class IWebRequestService {
public:
    virtual ~IWebRequestService() = default;
    virtual void FetchText(const QUrl& url, QObject* context, TWebTextDone done) = 0;
};

// Qt Network with the desktop's proxy settings and the user agent "Tikwel", from the services
// module (platform/services_module.h), loaded at the first request. Only http(s) addresses are
// asked; a request still open after the time-out ends as a failure, so a dead network never
// keeps a request open; without the module every request fails.
class TQtWebRequestService final : public IWebRequestService {
public:
    // Where the module comes from: ServicesModule, or a test's stand-in.
    using TModuleSource = std::function<const TServicesModule*(QString* error)>;
    explicit TQtWebRequestService(int timeoutMs = 10000, TModuleSource module = {});
    ~TQtWebRequestService() override;
    void FetchText(const QUrl& url, QObject* context, TWebTextDone done) override;

private:
    int timeoutMs_;
    TModuleSource module_;
    std::unique_ptr<IWebGetter> getter_;
    bool saidMissing_ = false;
};

IWebRequestService& WebRequestService();
// nullptr restores the Qt service.
void SetWebRequestService(IWebRequestService* service);

// A body as text: read in chunks of 10240 bytes, each cut at its first zero byte, decoded in the
// system's 8-bit encoding.
QString DecodeWebBody(const QByteArray& body);
