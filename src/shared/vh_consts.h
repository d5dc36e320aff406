#pragma once
// The shared notice line, shown on the printable results page.
#include <QString>

extern QString NoticeText;

// The notice with its year in the loaded language; a year before 2022 is written as 2022.
QString BuildNoticeText(int year);
// The unit's start-up (NoticeText for this year) and shut-down.
void StartVhConsts();
void StopVhConsts();
