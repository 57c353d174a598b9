#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// Makes a typed or stored address loadable by the engine and changes nothing else: blanks
// around it are dropped, an absolute local path becomes its file:// address, a text without
// a scheme gets "http://" in front. A text that cannot become an address the view can show
// is a BadAddress failure.
std::string loadableAddress(std::string_view text);

// A text read as a local file's path, as a file:// address. An absolute path is
// percent-encoded, so that blanks, '#', '?', '%' and non-ASCII letters name the file itself;
// any other text just gets "file://" in front.
std::string fileAddress(std::string_view path);

// The scheme of an address in lower case, or "" when the text has none. "localhost:8080/x"
// has none: a colon followed by a port number belongs to a host.
std::string schemeOf(std::string_view text);

// Whether the address is a web page's: its scheme is http or https.
bool isWebAddress(std::string_view text);

// Whether web pages are never opened at the port: the ports kept for other services (mail,
// names, file sharing, chat, printing ...), which the engine refuses as every browser does.
bool isRefusedPort(int port);

// Whether the text is a valid absolute address: a scheme, then only the characters an address
// may hold (letters, digits, "-._~:/?#[]@!$&'()*+,;=" and "%" with two hex digits). Blanks,
// quotes, line ends and every byte outside ASCII make it none.
bool isAbsoluteAddress(std::string_view text);

} // namespace zendrel
