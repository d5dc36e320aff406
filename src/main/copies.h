#pragma once
// The running copies as the main window meets them: the copy list, this copy's number and
// place beside the others, letting commands from other copies in, closing the other copies of
// this program file, and starting one more. The arithmetic is core/copies.h; finding copies,
// claiming numbers and carrying commands is the channel's (platform/copy_channel.h).
#include "core/copies.h"
#include "platform/copy_channel.h"
#include "platform/copy_number_claim.h"

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

class TCopies final : public QObject {
public:
    // programPath: the full path of this program file, as the system reports it; dataFile: the
    // "Data.ini" whose numbered keys the copy's number picks (empty: none to protect).
    TCopies(std::unique_ptr<ICopyChannel> channel, QString programPath, QString dataFile = {});
    ~TCopies() override;

    // Rebuilds the copy list: `own` (when given) and every other copy that passes the copy test.
    const QList<TCopyWindow>& ListCopyWindows(const QWidget* own = nullptr);
    // Takes this copy's number (the lowest that no other copy shows, no starting copy has
    // claimed and no copy over the same "Data.ini" holds) and moves `form`, whose placement was just
    // restored, beside the other copies on the primary screen's work area. `down` is how far it moves when
    // neither side has room.
    void PlaceBesideCopies(QWidget* form, int down);
    // Answers other copies from now on, with `form`'s caption and frame as they change;
    // `deliver` gets the commands they post, on the channel's thread.
    bool AllowCommandMessages(QWidget* form, ICopyChannel::TDeliver deliver);
    // Posts the close command with its guards to every other copy of this very program file;
    // returns how many took it.
    int CloseOtherCopies();
    // Starts this program file with no arguments from its folder.
    bool StartCopy();

    // The last ListCopyWindows.
    QList<TCopyWindow> CopyList;
    // Unset: a detached process. Tests see what would start.
    std::function<bool(const QString& program, const QString& folder)> StartProgram;

    // What a copy shows others of its main window.
    static TCopyIdentity IdentityOf(const QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<ICopyChannel> channel_;
    const QString programPath_;
    TCopyNumberClaim dataClaim_;
    QWidget* served_ = nullptr;
};
