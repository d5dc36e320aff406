#include "support/test_main.h"

int main(int argc, char** argv)
{
    TTestMainOptions options;
    // A zone far from UTC, with a half hour, so a stamp that misses its conversion to or from
    // local time is off by 5:30 hours and no test can pass by chance.
    options.timeZone = "Asia/Kolkata";
    return RunTests(argc, argv, options);
}
