#pragma once
#include "platform/copy_channel.h"

#include <QList>
#include <memory>

// Holds what a test gives it; claims are shared through `Claimed` when tests point two at one set.
class TFakeCopyChannel final : public ICopyChannel {
public:
    struct TPost {
        QString Peer;
        int Number;
        quint32 WParam;
        quint32 LParam;
    };
    bool ClaimNumber(const QString& programFileName, int number) override;
    bool Open(TDeliver deliver) override;
    void Close() override { Deliver = nullptr; }
    void SetIdentity(const TCopyIdentity& identity) override { Identity = identity; }
    QList<TCopyWindow> ListPeers() override { return Peers; }
    bool Post(const QString& peer, int number, quint32 wParam, quint32 lParam) override;

    // Copies of this program numbered 1 to number - 1 are running, so a new window takes `number`.
    static std::unique_ptr<TFakeCopyChannel> WithCopiesBelow(int number);

    QList<TCopyWindow> Peers;
    QList<TPost> Posts;
    QList<int> ClaimsTried;
    std::shared_ptr<QList<int>> Claimed = std::make_shared<QList<int>>();
    int ClaimedNumber = 0;
    TCopyIdentity Identity;
    TDeliver Deliver;
    bool Opened = false;
};
