// The daily reward's network time in the browser: the page's own host answers a HEAD request, and
// its Date header says the time. The request is synchronous; it goes to the server the page came
// from, so it is answered at once.
#include <emscripten.h>

#include <cstdlib>

#include "core/NetworkTime.h"

// clang-format off
EM_JS(char*, caseworks_page_date_header, (), {
  try {
    var request = new XMLHttpRequest();
    request.open("HEAD", location.origin + "/?time=" + Date.now(), false);
    request.send(null);
    var date = request.getResponseHeader("Date");
    if (!date) return 0;
    var size = lengthBytesUTF8(date) + 1;
    var out = _malloc(size);
    stringToUTF8(date, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace core {

std::optional<std::string> PageHostDateHeader() {
  char* header = caseworks_page_date_header();
  if (!header) return std::nullopt;
  std::string text(header);
  std::free(header);
  return text;
}

}  // namespace core
