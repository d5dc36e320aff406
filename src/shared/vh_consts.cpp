#include "shared/vh_consts.h"

#include <QDate>

QString NoticeTextForYear(int year)
{
    return QStringLiteral("Tickwell is free software. Copyright \u00A9 Varnholt, ") + QString::number(qMax(year, 2022));
}

QString NoticeText()
{
    return NoticeTextForYear(QDate::currentDate().year());
}

QString ProductSiteUrl()
{
    return QStringLiteral("https://tickwell.example.com/");
}
