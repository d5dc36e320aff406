#pragma once
#include <QString>

// Empty for copy number 1, the copy number in decimal otherwise; the first part of every
// per-copy settings name. Copy numbering sets it before any per-copy value is read.
const QString& InstancePrefix();
void SetInstanceNumber(int number);
int InstanceNumber();
