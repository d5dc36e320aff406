// What the main window tells screen readers: the readouts, the laps list, and one polite
// announcement per start, stop, lap and reset (shared/accessible.h says how).
#include "main/main_form.h"

#include "main/laps_accessible.h"
#include "shared/accessible.h"
#include "shared/vh_languages.h"

#include <QAction>

namespace {
// Without a loaded language (VhLang null) the list separator falls back to ", ".
QString ListSeparator()
{
    return VhLang ? VhLang->ListSeparator : QStringLiteral(", ");
}
} // namespace

QString TMainForm::PlainCaption(const QAction* action)
{
    return action->iconText();
}

void TMainForm::CreateAccessibility()
{
    // The Announce methods check Announcer for null, so anything said before this call is dropped.
    Announcer = std::make_unique<TAnnouncer>(this);
    // The readouts are read when asked: no event per frame.
    SetAccessibleTraits(lblTime, {.Role = QAccessible::StaticText,
                                  .Name = [this] { return lblTime->text(); },
                                  .Text = [this] { return lblTime->text(); }});
    // Only the accessible name carries LapPrefix; the text stays the bare lap time.
    SetAccessibleTraits(lblTimeLap, {.Role = QAccessible::StaticText,
                                     .Name = [this] { return LapPrefix + lblTimeLap->text(); },
                                     .Text = [this] { return lblTimeLap->text(); }});
    // Both texts come from lambdas that are called each time they are asked for, so a change of
    // language shows at the next query.
    InstallLapsAccessible(LapsList, {.ListName = [] { return LangText(210, QStringLiteral("Laps")); },
                                     .DeleteAction = [this] { return PlainCaption(actDelete); }});
}

QString TMainForm::LapRowLabel(const TLapRowTexts& row) const
{
    const QString sep = ListSeparator();
    const QString space = VhLang ? VhLang->UnitSeparator : QStringLiteral(" ");
    // For example, with ", " and " ", the row "Lap 2", "0:05", "0:20" reads "Lap 2, 0:05, total
    // 0:20".
    return row.name + sep + row.time + sep + LangText(211, QStringLiteral("total")) + space + row.total;
}

void TMainForm::AnnounceRunning(bool running)
{
    // Silent while quietAnnouncements_ is set (the stop inside a reset), before Announcer exists,
    // or before StartupDone.
    if (quietAnnouncements_ || !Announcer || !StartupDone)
        return;
    // A stop also says the total elapsed time, after a list separator.
    if (running)
        Announcer->Announce(PlainCaption(actStart));
    else
        Announcer->Announce(PlainCaption(actStop) + ListSeparator() + FormatElapsed(Watch.Total()));
}

void TMainForm::AnnounceLap()
{
    if (!quietAnnouncements_ && Announcer && StartupDone)
        Announcer->Announce(LapsList.RowLabel(0));
}

void TMainForm::AnnounceReset()
{
    // Uses the same three guards as AnnounceRunning.
    if (!quietAnnouncements_ && Announcer && StartupDone)
        Announcer->Announce(PlainCaption(actReset));
}
