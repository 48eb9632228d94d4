// Decoding a program word into its instruction, and the instruction's text.
#include "mcusim/pic_core.h"

namespace mcusim {

// Turns a program word of the 12-bit or 14-bit family into an instruction number with its fields,
// and forms readable text from such a record in a separate step. The split lets a run decode
// without paying for text, so decoding leaves the text empty until `text_of` fills it. Both steps
// ask `is12()`, and the text step uses the instruction number as a table index, so the two must
// agree on the family and the numbering.
Tcode PicCore::decode(uint16_t w, uint32_t bank) const {
  Tcode t;
  t.TxtStr[0] = '\0';
  // Stays in force for words that match no case below; `text_of` shows them as NOP and `ExeInst`
  // runs them through its default.
  t.INST = I_NONE;
  if (is12()) {
    w &= 0x0FFF;
    int group = (w >> 9) & 7, sub = (w >> 6) & 7;
    // The operand fields are cut out before the instruction is known, so an instruction may carry
    // fields that mean nothing to it.
    t.f = static_cast<uint8_t>(bank | (w & 0x1F));
    t.d = static_cast<int8_t>((w >> 5) & 1);
    t.b = static_cast<int8_t>((w >> 5) & 7);
    t.k = w & 0xFF;
    switch (group) {
      case 0:
        if (sub == 0) {
          switch (w) {
            case 0: t.INST = I_NOP; break;
            case 2: t.INST = I_OPTION; break;
            case 3: t.INST = I_SLEEP; break;
            case 4: t.INST = I_CLRWDT; break;
            // The port number replaces the banked address whole: `ExeInst` compares f with 5, 6
            // and 7, so bank bits would spoil the match.
            case 5: case 6: case 7: t.INST = I_TRIS; t.f = static_cast<uint8_t>(w); break;
            default: if (w & 0x20) t.INST = I_MOVWF; break;
          }
        } else if (sub == 1) {
          t.INST = (w & 0x20) ? I_CLRF : I_CLRW;
        } else {
          // Relies on the six numbers from I_SUBWF on following the opcode order. Word 0x1E5 has
          // group 0 and sub 7, so it is I_SUBWF + 5, ADDWF, with f 5 and d 1.
          t.INST = static_cast<int8_t>(I_SUBWF + (sub - 2));
        }
        break;
      case 1: t.INST = static_cast<int8_t>(I_MOVF + sub); break;
      case 2: t.INST = (w & 0x100) ? I_BSF : I_BCF; break;
      case 3: t.INST = (w & 0x100) ? I_BTFSS : I_BTFSC; break;
      case 4: t.INST = (w & 0x100) ? I_CALL : I_RETLW; break;
      // GOTO carries nine address bits, so the eight-bit k set above is replaced; CALL keeps
      // eight.
      case 5: t.INST = I_GOTO; t.k = w & 0x1FF; break;
      case 6: t.INST = (w & 0x100) ? I_IORLW : I_MOVLW; break;
      default: t.INST = (w & 0x100) ? I_XORLW : I_ANDLW; break;
    }
    return t;
  }
  w &= 0x3FFF;
  int group = (w >> 11) & 7, sub = (w >> 8) & 7;
  // Seven address bits here, so bank bits must lie above bit 6 to leave the register number
  // intact.
  t.f = static_cast<uint8_t>((w & 0x7F) | bank);
  t.d = static_cast<int8_t>((w >> 7) & 1);
  t.b = static_cast<int8_t>((w >> 7) & 7);
  t.k = w & 0xFF;
  switch (group) {
    case 0:
      if (sub == 0) {
        switch (w) {
          case 0: t.INST = I_NOP; break;
          case 8: t.INST = I_RETURN; break;
          case 9: t.INST = I_RETFIE; break;
          case 0x63: t.INST = I_SLEEP; break;
          case 0x64: t.INST = I_CLRWDT; break;
          default: if (w & 0x80) t.INST = I_MOVWF; break;
        }
      } else if (sub == 1) {
        t.INST = (w & 0x80) ? I_CLRF : I_CLRW;
      } else {
        t.INST = static_cast<int8_t>(I_SUBWF + (sub - 2));
      }
      break;
    case 1: t.INST = static_cast<int8_t>(I_MOVF + sub); break;
    // Bit 10 picks the operation and bits 9 to 7 the bit number: 0x1683 gives BSF with b 5 and f
    // 3.
    case 2: t.INST = (w & 0x400) ? I_BSF : I_BCF; break;
    case 3: t.INST = (w & 0x400) ? I_BTFSS : I_BTFSC; break;
    case 4: t.INST = I_CALL; t.k = w & 0x7FF; break;
    case 5: t.INST = I_GOTO; t.k = w & 0x7FF; break;
    case 6: t.INST = (w & 0x400) ? I_RETLW : I_MOVLW; break;
    default:
      switch (sub) {
        case 0: t.INST = I_IORLW; break;
        case 1: t.INST = I_ANDLW; break;
        case 2: t.INST = I_XORLW; break;
        // Bit 8 is ignored for SUBLW and ADDLW, so two sub values lead to each; sub 3 stays
        // I_NONE.
        case 4: case 5: t.INST = I_SUBLW; break;
        case 6: case 7: t.INST = I_ADDLW; break;
        default: break;
      }
      break;
  }
  return t;
}

namespace {

// Indexed by INST, so the order must follow the instruction numbers. The blanks at the end are
// instructions that only the 14-bit branch of `decode` yields.
constexpr std::array<const char*, 37> names12 = {
    "NOP", "OPTION", "TRIS", "MOVWF", "CLRW", "CLRF", "SUBWF", "DECF", "IORWF", "ANDWF",
    "XORWF", "ADDWF", "MOVF", "COMF", "INCF", "DECFSZ", "RRF", "RLF", "SWAPF", "INCFSZ",
    "BCF", "BSF", "BTFSC", "BTFSS", "RETLW", "CALL", "GOTO", "MOVLW", "IORLW", "ANDLW",
    "XORLW", "SLEEP", "CLRWDT", "", "", "", ""};
constexpr std::array<const char*, 37> names14 = {
    "NOP", "NOP", "NOP", "MOVWF", "CLRW", "CLRF", "SUBWF", "DECF", "IORWF", "ANDWF",
    "XORWF", "ADDWF", "MOVF", "COMF", "INCF", "DECFSZ", "RRF", "RLF", "SWAPF", "INCFSZ",
    "BCF", "BSF", "BTFSC", "BTFSS", "RETLW", "CALL", "GOTO", "MOVLW", "IORLW", "ANDLW",
    "XORLW", "SLEEP", "CLRWDT", "RETURN", "RETFIE", "SUBLW", "ADDLW"};

}  // namespace

// The texts are formed by hand: the panel asks for two of them after every
// instruction it animates, and a formatted print costs more than the instruction.
namespace {

// Text that would pass `end` is cut off silently, which leaves room for the terminator the caller
// writes.
struct TextOut {
  char* p;
  char* end;  // the last byte, kept for the terminator
  void put(char c) {
    if (p < end) *p++ = c;
  }
  void put(const char* s) {
    while (*s) put(*s++);
  }
  void dec(unsigned v) {
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are then put in reverse; testing after the first digit
    // makes 0 print as "0".
    do digits[n++] = static_cast<char>('0' + v % 10); while ((v /= 10) != 0);
    while (n) put(digits[--n]);
  }
  // Lower-case hex, right-aligned in `width` with blanks.
  void hex(unsigned v, int width) {
    char digits[8];
    int n = 0;
    do digits[n++] = "0123456789abcdef"[v & 15]; while ((v >>= 4) != 0);
    for (int i = n; i < width; ++i) put(' ');
    while (n) put(digits[--n]);
  }
};

}  // namespace

void PicCore::text_of(Tcode& t) const {
  TextOut o{t.TxtStr.data(), t.TxtStr.data() + t.TxtStr.size() - 1};
  // Must come before the table lookup, where a negative number cast to size_t would index far
  // outside.
  if (t.INST < 0) {
    o.put("NOP");
    *o.p = '\0';
    return;
  }
  o.put((is12() ? names12 : names14)[static_cast<size_t>(t.INST)]);
  switch (t.INST) {
    case I_MOVWF: case I_CLRF:
      o.put("  f");
      o.dec(t.f);
      break;
    case I_SUBWF: case I_DECF: case I_IORWF: case I_ANDWF: case I_XORWF: case I_ADDWF:
    case I_MOVF: case I_COMF: case I_INCF: case I_DECFSZ: case I_RRF: case I_RLF:
    case I_SWAPF: case I_INCFSZ:
      o.put("  f");
      o.dec(t.f);
      if (t.d == 1) {
        o.put(",f");
        o.dec(t.f);
      } else {
        o.put(",W");
      }
      break;
    case I_BCF: case I_BSF: case I_BTFSC: case I_BTFSS:
      o.put("  f");
      o.dec(t.f);
      o.put(',');
      // The bit number is padded to two places, so bit 5 of register 3 reads "BSF  f3, 5h".
      o.hex(static_cast<unsigned>(t.b), 2);
      o.put('h');
      break;
    case I_RETLW: case I_CALL: case I_GOTO: case I_MOVLW: case I_IORLW: case I_ANDLW:
    case I_XORLW: case I_SUBLW: case I_ADDLW:
      o.put("  ");
      o.hex(t.k & (is12() ? 0x1FFu : 0x7FFu), 3);
      o.put('h');
      break;
    case I_TRIS:
      o.put("  ");
      // Maps f 5, 6 and 7 to A, B and C.
      o.put("ABC"[(t.f - 5) & 3]);
      break;
    default:
      break;
  }
  *o.p = '\0';
}

Tcode PicCore::TransInst(uint16_t word) {
  Tcode t = decode(word);
  text_of(t);
  return t;
}

}  // namespace mcusim
