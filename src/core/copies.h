#pragma once
// The arithmetic of running copies: which windows count as copies, which number a new copy
// takes, where its window goes, and its caption. Pure: finding the copies and claiming a
// number belong to the copies channel (platform/copy_channel.h) and TCopies (main/copies.h).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

inline const QString CopyClassName = QStringLiteral("TMainForm");

// What a copy tells the others about its main window (the copies channel's answer).
struct TCopyIdentity {
    QString ClassName;
    bool HasToolBar = false;
    bool HasOwner = false;
    bool NoActivate = false;
    QString Caption;
    QRect Frame;
    bool Visible = false; // hidden windows count too; a window answers from before it shows
};

// One copy's main window as another copy sees it: its answer, and who gave it.
struct TCopyWindow : TCopyIdentity {
    QString Name;        // the channel's name of the copy; empty for this copy's own window
    qint64 Pid = 0;      // its process
    QString ProgramPath; // the program file of that process, as the system reports it; empty when unknown
    bool Own = false;    // this copy's own main window
};

// Counts for numbering, placement and snapping: a main window with its tool bar, no owner,
// started from a program file of the same name (folders may differ).
bool PassesCopyTest(const TCopyWindow& w, const QString& ownProgramPath);
// Is closed by CLOSE: another copy's main window, activatable and without owner, started from
// exactly this program file. An unknown program path never matches.
bool PassesCloseTest(const TCopyWindow& w, const QString& ownProgramPath);

// The number a caption shows after its first "#"; 1 when there is none or it is no number.
int CopyNumberFromCaption(const QString& caption);

// The lowest number from 1 up that no other copy shows and that `claim` takes; claims are
// tried in that order, so two copies that both miss each other's caption still end up apart.
// When no claim succeeds within a generous bound, the lowest number not shown.
int ChooseCopyNumber(const QList<int>& shown, const std::function<bool(int)>& claim);

// The smallest rectangle that holds every rectangle given; empty for none.
QRect GroupBox(const QList<QRect>& frames);

// Where a window of frame `own` goes beside the other copies' `frames` on the work area: right
// of their group sharing one pixel column, else left of it likewise (both at the group's top),
// else down where it stands: one step of `down` pixels beyond the furthest copy below it in
// that column (left edge within half a step, distance rounded to whole steps), so new copies
// cascade and never land on each other.
QPoint PlaceBesideGroup(const QRect& own, const QList<QRect>& frames, const QRect& workArea, int down);

// The main window's caption: "Tickwell" while clear, else the readout without its fraction,
// " - " and "Tickwell"; " #n" follows from copy 2 on. The fraction is what follows the last
// "." when the time format shows one: the time separator may itself be ".".
QString CopyCaption(const QString& readout, bool clear, bool readoutHasFraction, int copyNumber);
