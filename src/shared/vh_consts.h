#pragma once
// Texts fixed in the program and shown in several places.
#include <QString>

// The notice under printed results: a fixed line and the year, 2022 at the earliest.
QString NoticeTextForYear(int year);
// NoticeTextForYear of the current year.
QString NoticeText();
// The product's web site, ending in "/".
QString ProductSiteUrl();
