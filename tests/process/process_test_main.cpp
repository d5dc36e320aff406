#include "support/test_main.h"

// The program under test draws the windows; this side only needs an event loop.
int main(int argc, char** argv)
{
    TTestMainOptions options;
    options.application = TTestMainOptions::TApplicationKind::Core;
    return RunTests(argc, argv, options);
}
