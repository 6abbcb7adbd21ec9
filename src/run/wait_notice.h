#pragma once

namespace veld {

// The text-mode notice shown while the result is computed.
void ShowWaitNotice();

}  // namespace veld
