#pragma once
// The channel between running copies of the program: each copy that lets command messages in
// serves one local socket in a per-user runtime folder, answers who it is, and takes posted
// commands. Every wait is bounded, so a hung or dead copy never holds up another.
//
// A copy's number is claimed here too: the claim is a lock that the kernel drops with the
// process, so two copies never hold one number and a killed copy leaves no claim behind.
// Which number to claim, and what the answers mean, is decided in core/copies.h.
#include "core/copies.h"

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class ICopyChannel {
public:
    // Receives a posted command on the channel's own thread.
    using TDeliver = std::function<void(int number, quint32 wParam, quint32 lParam)>;

    virtual ~ICopyChannel() = default;
    // Claims `number` among the copies of the program file named programFileName, for as long
    // as this channel lives; false when a live copy holds it. One claim per channel.
    virtual bool ClaimNumber(const QString& programFileName, int number) = 0;
    // Starts answering under the claimed number; false when that cannot be done.
    virtual bool Open(TDeliver deliver) = 0;
    // Stops answering; the claim stays until the channel is destroyed.
    virtual void Close() = 0;
    virtual void SetIdentity(const TCopyIdentity& identity) = 0;
    // Every other copy that answers within the bound, in no particular order. Sockets of dead
    // copies are removed on the way.
    virtual QList<TCopyWindow> ListPeers() = 0;
    // Posts a command to the copy of that name; true when it was taken onto its queue.
    virtual bool Post(const QString& peer, int number, quint32 wParam, quint32 lParam) = 0;
};

// The per-user runtime folder of the channel: $XDG_RUNTIME_DIR/tickwell, else a folder under
// the temporary folder that this user creates and owns, mode 0700. Empty when no safe folder
// can be had; the channel then works alone.
QString CopyRuntimeFolder();

// Sockets and claims in `folder` (CopyRuntimeFolder() unless given).
std::unique_ptr<ICopyChannel> NewLocalCopyChannel(const QString& folder = CopyRuntimeFolder());

// The channel a new main window gets. Until a factory is set, a channel that finds no copies
// and claims every number, so windows made by tests never meet each other or the user's copies.
std::unique_ptr<ICopyChannel> NewCopyChannel();
void SetCopyChannelFactory(std::function<std::unique_ptr<ICopyChannel>()> factory);
