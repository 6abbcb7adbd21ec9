#pragma once
#include <string>
#include <string_view>

namespace veld {

// Text for HTML content and attribute values: & < > " ' as character
// references, so that whatever a subject typed or a data file holds shows as
// it is and never becomes markup.
std::string HtmlEscaped(std::string_view text);

}  // namespace veld
