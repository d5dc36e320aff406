#include "platform/heap_policy.h"

#include <malloc.h>

void UseLeanHeap()
{
    // The allocator's default, fixed: setting it turns the moving threshold off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Our threads allocate little and seldom; contention for one arena costs nothing here.
    mallopt(M_ARENA_MAX, 1);
}
