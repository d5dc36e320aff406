/*
 * Sets the heap policy first, then leaves everything else to RunProgram.
 */
#include "app/startup.h"
#include "platform/heap_policy.h"

int main(int argc, char** argv)
{
    UseLeanHeap();
    return RunProgram(argc, argv);
}
