#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// The fetched bytes as display text (UTF-8): as they are when they are UTF-8 (a NUL makes
// no text less so); with U+FFFD for each stray byte when they are UTF-8 but for a few stray
// bytes, or declared UTF-8; else decoded by the character set that the content type
// declares, else as Windows-1252, so that no byte is dropped. A NUL, which no text box can
// hold, shows as the symbol for NUL.
std::string decodeForDisplay(std::string_view bytes, std::string_view contentType = {});

// The fetched bytes as the markup a web view is shown for them: decoded by the character set
// that the content type declares (else as UTF-8 when they are valid, else as Windows-1252),
// a NUL as the replacement character, as a page's parser reads it; an answer of another text
// type than HTML (text/plain) escaped into a preformatted block, so that it shows as text.
std::string pageMarkup(std::string_view bytes, std::string_view contentType);

// The charset parameter of a content type ("text/html; charset=ISO-8859-1"), or "".
std::string declaredCharset(std::string_view contentType);

} // namespace zendrel
