#pragma once
// A real HTTP server on 127.0.0.1 (port 0) inside the test process, for the program's one web
// request. It answers every GET with the same body, or stays silent to play a dead site. It
// serves from the test's event loop, so a test waits with WaitUntil.
#include "support/wait.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>

class TLocalHttpServer {
public:
    enum class TMode { Answer, Silent };

    explicit TLocalHttpServer(QByteArray body = "yes", TMode mode = TMode::Answer, int status = 200)
        : body_(std::move(body)), mode_(mode), status_(status)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
    }
    quint16 Port() const { return server_.serverPort(); }
    QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(Port()); }
    // The heads of the requests received so far, oldest first.
    const QList<QByteArray>& Requests() const { return requests_; }

private:
    void Accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                buffers_[socket] += socket->readAll();
                const QByteArray& head = buffers_[socket];
                if (!head.contains("\r\n\r\n"))
                    return;
                requests_.append(head.left(head.indexOf("\r\n\r\n")));
                if (mode_ == TMode::Silent)
                    return; // the connection stays open, no answer ever comes
                socket->write("HTTP/1.1 " + QByteArray::number(status_) +
                              " X\r\nContent-Type: text/plain\r\n" + "Content-Length: " +
                              QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    QTcpServer server_;
    QByteArray body_;
    TMode mode_;
    int status_;
    QList<QByteArray> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// A port nobody listens on: connections to it are refused.
inline quint16 RefusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
