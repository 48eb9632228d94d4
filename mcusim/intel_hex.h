// The object file in Intel's INHX8M form: byte addresses, each program word as two
// bytes low byte first, data records of at most 16 bytes, upper-case hex digits and
// CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mcusim {

// The low `n` hex digits (n at most 4) of `value`, upper case.
std::string MakeHex(unsigned value, int n);

class HexWriter {
 public:
  // Adds one word at word address `addr`; a word that does not follow the open
  // record's last one starts a new record.
  void add(unsigned addr, uint16_t word);
  // Closes the open record (nothing when it is empty).
  void close();
  // A record of the single word at `addr`, written at once (the 12-bit RESET word).
  void single(unsigned addr, uint16_t word);
  // Closes the open record and appends the end record; returns the whole file.
  std::string finish();
  const std::string& text() const { return out_; }

 private:
  void record(unsigned addr, const std::vector<uint16_t>& words);
  std::string out_;
  std::vector<uint16_t> words_;
  unsigned start_ = 0;
};

}  // namespace mcusim
