#pragma once
// How the C library's allocator serves this program.

// Large blocks (images, glyph bitmaps, the laps' pages) are mapped and returned to the system
// one by one when freed, instead of the allocator's moving threshold keeping them in the heap
// after the first such block is freed; and the few threads share one arena instead of one
// each. Together about 0.5 MB less resident at a large window. Call first thing in main.
void UseLeanHeap();
