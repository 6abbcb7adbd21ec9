#pragma once

// The text-mode notice shown while the result is computed.
void ShowWaitNotice();
