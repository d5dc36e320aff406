#include "shared/vh_consts.h"

#include "shared/vh_languages.h"

#include <QDate>

QString NoticeText;

QString BuildNoticeText(int year)
{
    // A machine whose clock was never set must not date the notice before the program existed.
    return ProductText(231, "Made with %1, the free desktop stopwatch.", "Tickwell") +
           QStringLiteral(" \u00A9 ") + QString::number(qMax(year, 2022));
}

void StartVhConsts()
{
    NoticeText = BuildNoticeText(QDate::currentDate().year());
}

void StopVhConsts()
{
    NoticeText.clear();
}
