// Build step: the readable screen source to the packed image records, as a C++ table.
//   encode_screens SOURCE.txt OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "svfdesign/screen_image.h"

// Returns 2 for a wrong argument count and 1 when parsing or encoding throws, so a build step can
// stop on either.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: encode_screens SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    auto images = svfdesign::ParseScreenSource(text.str());
    // The table is built in memory and the output file is opened only after every image has
    // encoded, so a failure leaves an existing output untouched.
    std::ostringstream out;
    out << "// Generated from screens.txt by encode_screens.\n#include \"svfdesign/screen_image.h\"\n\n"
           "namespace svfdesign {\nnamespace {\nstruct Entry { std::string_view name, record; };\n"
           "using namespace std::string_view_literals;\nconst Entry kScreens[] = {\n";
    for (const auto& s : images) {
      auto rec = svfdesign::EncodeImage(s.image, s.charMode);
      if (!rec) throw std::runtime_error(s.name + " cannot be encoded in its mode");
      out << "  {\"" << s.name << "\"sv, \"";
      // Unsigned, since a negative char would print as eight hex digits. Letters are escaped too,
      // because a hex escape swallows any hex digits that follow it. The sv suffix keeps the full
      // length of records that contain zero bytes.
      for (unsigned char c : *rec) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out << buf;
      }
      out << "\"sv},\n";
    }
    // The generated lookup compares names one by one and returns an empty view when none matches.
    out << "};\n}  // namespace\n\n"
           "std::string_view StoredScreen(std::string_view name) {\n"
           "  for (const auto& e : kScreens) if (e.name == name) return e.record;\n  return {};\n}\n\n"
           "std::vector<std::string_view> StoredScreenNames() {\n  std::vector<std::string_view> v;\n"
           "  for (const auto& e : kScreens) v.push_back(e.name);\n  return v;\n}\n\n}  // namespace svfdesign\n";
    std::ofstream(argv[2], std::ios::binary) << out.str();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
