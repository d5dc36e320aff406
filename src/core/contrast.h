#pragma once
// Contrast between two colours as WCAG measures it (1 to 21): what decides whether a focus
// outline or a selected row can be seen. Colours are 0xRRGGBB.
#include <QtGlobal>

double RelativeLuminance(quint32 rgb);
double ContrastRatio(quint32 a, quint32 b);
