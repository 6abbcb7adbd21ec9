#pragma once
// The line of the nine factor counts, the same in svod.doc and report.doc.
#include <string>

#include "model/protocol.h"

namespace veld {

// E"=t  E=E  e=e  I"=s  I=I  i=i  M"=w  M=M  k=m, without the line end.
std::string FactorLine(const FactorCounts& counts);

}  // namespace veld
