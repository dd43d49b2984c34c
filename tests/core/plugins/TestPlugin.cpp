// A plug-in program for the tests, steered by its environment:
//   VORTEL_TEST_PLUGIN_LOG       appends its arguments (after the program name), each ended by a
//                                NUL byte, then a newline, to this file;
//   VORTEL_TEST_PLUGIN_SEEN      copies the second file argument (the document handed over) here;
//   VORTEL_TEST_PLUGIN_RESULT    copies this file to the first file argument;
//   VORTEL_TEST_PLUGIN_DOCUMENT  writes this text to the second file argument.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (const char* log = std::getenv("VORTEL_TEST_PLUGIN_LOG")) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\0';
    out << '\n';
  }
  if (const char* seen = std::getenv("VORTEL_TEST_PLUGIN_SEEN"); seen && argc > 4) {
    std::ifstream in(argv[4], std::ios::binary);
    std::ofstream(seen, std::ios::binary) << in.rdbuf();
  }
  if (const char* result = std::getenv("VORTEL_TEST_PLUGIN_RESULT"); result && argc > 3) {
    std::ifstream in(result, std::ios::binary);
    std::ofstream(argv[3], std::ios::binary) << in.rdbuf();
  }
  if (const char* doc = std::getenv("VORTEL_TEST_PLUGIN_DOCUMENT"); doc && argc > 4)
    std::ofstream(argv[4], std::ios::binary) << doc;
  return 0;
}
