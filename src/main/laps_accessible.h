#pragma once
// What a screen reader finds in the laps list: a named list whose rows say which time is the
// lap's and which the total, each with a "Delete" action. A row reports the focus only while
// the list itself has the keyboard focus, so a lap taken with F4 from a button does not move a
// reader's focus away from that button. The row texts and the deletion are TLapsList's.
#include <functional>

class QString;
class TLapsList;

struct TLapsAccessibleTexts {
    std::function<QString()> ListName;     // "Laps"
    std::function<QString()> DeleteAction; // "Delete"
};

void InstallLapsAccessible(TLapsList& list, TLapsAccessibleTexts texts);
