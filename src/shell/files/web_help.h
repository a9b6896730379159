// Help pages by key (the local "askguide" folder first, else the help web host), local files
// shown in the browser, and the web host setting.
#pragma once

#include <string>

// Percent-encodes every byte that keep does not let stand, in the hexadecimal form given
// ("%%%02X" or "%%%02x").
std::string PercentEncoded(const std::string& s, bool (*keep)(unsigned char), const char* form);
// The program's web host (ORVANTA_WEB_HOST: a host name with an optional port, reached over
// https only); empty when none is set.
std::string oWebHost();
// The address of a help page on host: https://host/<first three characters of version>/ with the
// key, language and version percent-encoded in its query (blanks and brackets of the version
// written as "_").
std::string HelpPageAddress(const std::string& host, const std::string& key, const std::string& lang,
                            const std::string& version);
// The file address of an absolute path, each name escaped but for letters, digits and ".".
std::string FileAddress(const std::string& path);
// The local help page of a key: askguide/<key>/index.html, or askguide/index.html when there is
// no folder for the key; empty when there is no askguide folder.
std::string LocalHelpPage(const std::string& askguide, const std::string& key);

// Shows the help page of a key (errors: 13440 neither a local page nor a host).
void oSurfOrvanta(const char* key);
// Shows an address or a local file in the browser; a refusal shows dialog 808 with the address.
void oWebSurfTo(const std::string& url);
void oFileSurfTo(const std::string& path);
