// Text lines as BASIC's PRINT builds them for a file or the printer: TAB(n) pads with
// blanks to column n, or starts a new line first when the line is already past it;
// every line ends with CR LF.
#pragma once

#include <string>

namespace svfdesign {

class PrintLines {
 public:
  void put(const std::string& s) { line_ += s; }
  void tab(int column) {
    if (column < 1) column = 1;
    if (int(line_.size()) + 1 > column) end();
    line_.append(std::size_t(column - 1) - line_.size(), ' ');
  }
  void end() {
    text_ += line_ + "\r\n";
    line_.clear();
  }
  const std::string& text() const { return text_; }

 private:
  std::string line_, text_;
};

}  // namespace svfdesign
