/*
 * Fake copy channel that records claims, posts and the delivery callback, and can be built with
 * peers standing for earlier copies.
 */
#include "support/fakes/fake_copy_channel.h"

#include "core/copies.h"

#include <QCoreApplication>

bool TFakeCopyChannel::ClaimNumber(const QString&, int number)
{
    ClaimsTried.append(number);
    // Fails when this channel already holds a number or another channel sharing the set took it;
    // every attempt is still logged.
    if (ClaimedNumber != 0 || Claimed->contains(number))
        return false;
    Claimed->append(number);
    ClaimedNumber = number;
    return true;
}

std::unique_ptr<TFakeCopyChannel> TFakeCopyChannel::WithCopiesBelow(int number)
{
    auto fake = std::make_unique<TFakeCopyChannel>();
    for (int k = 1; k < number; ++k) {
        TCopyWindow w;
        w.Name = QStringLiteral("000000000000-") + QString::number(k);
        w.ProgramPath = QCoreApplication::applicationFilePath();
        w.ClassName = CopyClassName;
        w.HasToolBar = true;
        // Copy 1 has the bare caption, and later copies add #k.
        w.Caption = k == 1 ? QStringLiteral("Tickwell") : QStringLiteral("Tickwell #") + QString::number(k);
        fake->Peers.append(w);
    }
    return fake;
}

bool TFakeCopyChannel::Open(TDeliver deliver)
{
    Deliver = std::move(deliver);
    Opened = true;
    return true;
}

bool TFakeCopyChannel::Post(const QString& peer, int number, quint32 wParam, quint32 lParam)
{
    Posts.append({peer, number, wParam, lParam});
    return true;
}
