/*
 * Runs the tests with the default options: a QApplication on the offscreen platform.
 */
#include "support/test_main.h"

int main(int argc, char** argv)
{
    return RunTests(argc, argv);
}
