/*
 * Coordinates this program's running copies through an ICopyChannel. It lists peer windows that
 * pass the copy test, picks a copy number held in both the data file claim and the channel, and
 * moves a new window beside the group. It also publishes its window's identity and posts close
 * commands to the other copies. AllowCommandMessages opens the channel and installs the filter
 * that republishes the identity whenever the served window moves, resizes, is retitled, is shown
 * or hidden, or changes parent. The destructor removes that filter before closing the channel.
 */
#include "main/copies.h"

#include "core/command_messages.h"
#include "settings/instance.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

TCopies::TCopies(std::unique_ptr<ICopyChannel> channel, QString programPath, QString dataFile)
    : channel_(std::move(channel)), programPath_(std::move(programPath)), dataClaim_(std::move(dataFile))
{
}

TCopies::~TCopies()
{
    // The channel's thread stops before anything it delivers to can go.
    if (served_)
        served_->removeEventFilter(this);
    channel_->Close();
}

TCopyIdentity TCopies::IdentityOf(const QWidget* form)
{
    TCopyIdentity id;
    id.ClassName = QString::fromLatin1(form->metaObject()->className());
    // Only a toolbar that is a direct child counts; a deeper one does not.
    id.HasToolBar = form->findChild<QToolBar*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
    id.HasOwner = form->parentWidget() != nullptr;
    id.NoActivate = form->testAttribute(Qt::WA_ShowWithoutActivating) ||
                    form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    id.Caption = form->windowTitle();
    id.Frame = form->frameGeometry();
    id.Visible = form->isVisible();
    return id;
}

const QList<TCopyWindow>& TCopies::ListCopyWindows(const QWidget* own)
{
    // CopyList is rebuilt on each call, so the returned reference holds only until the next call.
    // The own window comes first, marked Own, with an empty name and this process's pid.
    CopyList.clear();
    if (own) {
        CopyList.append(
            TCopyWindow{IdentityOf(own), QString(), QCoreApplication::applicationPid(), programPath_, true});
    }
    for (const TCopyWindow& w : channel_->ListPeers()) {
        if (PassesCopyTest(w, programPath_))
            CopyList.append(w);
    }
    return CopyList;
}

void TCopies::PlaceBesideCopies(QWidget* form, int down)
{
    QList<int> shown;
    QList<QRect> frames;
    for (const TCopyWindow& w : ListCopyWindows(form)) {
        if (w.Own)
            continue;
        shown.append(CopyNumberFromCaption(w.Caption));
        frames.append(w.Frame);
    }
    const QString fileName = QFileInfo(programPath_).fileName();
    // The claim beside "Data.ini" keeps copies that cannot see each other (other sessions or
    // runtime folders) off each other's keys; the channel's keeps its socket names apart.
    SetInstanceNumber(ChooseCopyNumber(shown, [&](int k) {
        // Number k is taken only when both claims succeed; if the channel refuses it, the data
        // claim is released, so neither stays held for k.
        if (!dataClaim_.Claim(k))
            return false;
        if (channel_->ClaimNumber(fileName, k))
            return true;
        dataClaim_.Release();
        return false;
    }));
    // Copies whose windows have no size yet give nothing to stand beside.
    const QRect box = GroupBox(frames);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The copy number is already set here even when there is nothing to stand beside.
    if (box.isNull() || !screen)
        return;
    // Placed within the primary screen's work area, not that of the form's own screen.
    form->move(PlaceBesideGroup(form->frameGeometry(), frames, screen->availableGeometry(), down));
}

bool TCopies::AllowCommandMessages(QWidget* form, ICopyChannel::TDeliver deliver)
{
    channel_->SetIdentity(IdentityOf(form));
    // If opening fails, the identity has still been set, but no filter is installed and served_
    // stays as it was.
    if (!channel_->Open(std::move(deliver)))
        return false;
    // Serving the same window again keeps a single filter; a different window takes the filter
    // over.
    if (served_ != form) {
        if (served_)
            served_->removeEventFilter(this);
        served_ = form;
        form->installEventFilter(this);
    }
    return true;
}

bool TCopies::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == served_) {
        switch (e->type()) {
        case QEvent::WindowTitleChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            channel_->SetIdentity(IdentityOf(served_));
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, e);
}

int TCopies::CloseOtherCopies()
{
    int closed = 0;
    for (const TCopyWindow& w : channel_->ListPeers()) {
        // Counts the close commands the channel accepted for posting, without waiting for any copy
        // to close.
        if (PassesCloseTest(w, programPath_) &&
            channel_->Post(w.Name, CmdClose, CommandGuardW, CommandGuardL))
            ++closed;
    }
    return closed;
}

bool TCopies::StartCopy()
{
    const QString folder = QFileInfo(programPath_).absolutePath();
    // When the StartProgram hook is set it replaces the detached start; either way the program's
    // own folder is the working directory.
    if (StartProgram)
        return StartProgram(programPath_, folder);
    return QProcess::startDetached(programPath_, {}, folder);
}
