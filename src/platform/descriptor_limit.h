#pragma once
// The process's limit on open files. A session's soft limit (often 1 024) is far below what
// the system allows, and a copy that runs out cannot save, log or talk to the display.

// Raises the soft limit on open descriptors to the hard one; false when that failed.
bool RaiseDescriptorLimit();
