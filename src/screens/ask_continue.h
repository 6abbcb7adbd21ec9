#pragma once

namespace veld {

// The small yes/no box under the instructions: returns when "ДА" is
// confirmed with Enter; Esc, or Enter on "НЕТ", ends the program with code 0.
// Leaves the console window as the whole screen.
void AskContinue();

}  // namespace veld
