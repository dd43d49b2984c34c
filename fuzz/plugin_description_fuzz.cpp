// libFuzzer target for the plug-in description reader: any bytes parse into some keys, and every
// key the scan reads gives a value (an integer its default when the text is not a number).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/plugins/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vortel::IniFile;
  const IniFile ini = IniFile::parse(std::string(reinterpret_cast<const char*>(data), size));
  for (const char* key : {"name", "description", "executable", "extension", "author", "copyright"})
    if (ini.text("plugin", key, "x").size() > size + 1) std::abort();
  for (const char* key : {"kind", "returnfile", "visible", "returnsource"}) (void)ini.integer("plugin", key, 0);
  return 0;
}
