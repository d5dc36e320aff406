#pragma once
// Utility routines shared with the maker's other products.

// Waits ms milliseconds while servicing the main thread's events.
void DelayWithMessages(int ms);
