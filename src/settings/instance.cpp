/*
 * Keeps the copy number and its settings-name prefix, which SetInstanceNumber updates together.
 */
#include "settings/instance.h"

namespace {
int number = 1;
QString prefix;
} // namespace

const QString& InstancePrefix()
{
    return prefix;
}

void SetInstanceNumber(int n)
{
    number = n;
    prefix = n <= 1 ? QString() : QString::number(n);
}

int InstanceNumber()
{
    return number;
}
