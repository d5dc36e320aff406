#pragma once
#include "platform/web_request.h"

#include <QList>
#include <QPointer>

// Keeps the requests; a test answers them when it likes.
class TFakeWebRequestService final : public IWebRequestService {
public:
    struct TRequest {
        QUrl Url;
        QPointer<QObject> Context;
        TWebTextDone Done;
    };
    void FetchText(const QUrl& url, QObject* context, TWebTextDone done) override
    {
        Requests.append({url, context, std::move(done)});
    }
    // Answers the oldest open request.
    void Answer(const QString& body)
    {
        if (Requests.isEmpty())
            return;
        TRequest r = Requests.takeFirst();
        if (r.Context && r.Done)
            r.Done(body);
    }
    QList<TRequest> Requests;
};
