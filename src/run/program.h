#pragma once
// The entry procedure: start-up, the subject cycle, shutdown. Returns the
// exit code; whatever device is linked serves it.
int ProgramMain();
