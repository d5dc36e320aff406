/*
 * Runs the tests with no Qt application object at all.
 */
#include "support/test_main.h"

int main(int argc, char** argv)
{
    TTestMainOptions options;
    options.application = TTestMainOptions::TApplicationKind::None;
    return RunTests(argc, argv, options);
}
