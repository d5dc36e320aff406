#include "support/test_main.h"

int main(int argc, char** argv)
{
    TTestMainOptions options;
    options.application = TTestMainOptions::TApplication::None;
    return RunTests(argc, argv, options);
}
