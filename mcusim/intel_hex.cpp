/*
 * Builds object text record by record: add gathers consecutive words until a gap or a full record
 * makes close pass them to record, and finish must come last.
 */
#include "mcusim/intel_hex.h"

namespace mcusim {

std::string MakeHex(unsigned value, int n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += digits[(value >> (4 * i)) & 0xF];
  return s;
}

void HexWriter::record(unsigned addr, const std::vector<uint16_t>& words) {
  unsigned count = static_cast<unsigned>(words.size() * 2);
  unsigned byte_addr = (addr * 2) & 0xFFFF;
  unsigned sum = count + (byte_addr >> 8) + (byte_addr & 0xFF);
  out_ += ':' + MakeHex(count, 2) + MakeHex(byte_addr, 4) + "00";
  for (uint16_t w : words) {
    out_ += MakeHex(w & 0xFF, 2) + MakeHex(w >> 8, 2);
    sum += (w & 0xFF) + (w >> 8);
  }
  // The checksum makes the record's bytes add up to 0 modulo 256. Word 3FFB at 2007 gives
  // 02+40+0E+FB+3F = 18A, so 76 is written; the outer mask turns 100 into 00.
  out_ += MakeHex((0x100 - (sum & 0xFF)) & 0xFF, 2) + "\r\n";
}

void HexWriter::add(unsigned addr, uint16_t word) {
  if (!words_.empty() && addr != start_ + words_.size()) close();
  if (words_.empty()) start_ = addr;
  words_.push_back(word);
  if (words_.size() == 8) close();
}

void HexWriter::close() {
  if (words_.empty()) return;
  record(start_, words_);
  words_.clear();
}

void HexWriter::single(unsigned addr, uint16_t word) {
  close();
  record(addr, {word});
}

std::string HexWriter::finish() {
  close();
  out_ += ":00000001FF\r\n";
  return out_;
}

}  // namespace mcusim
