// Decoding a program word into its instruction, and the instruction's text.
#include "mcusim/pic_core.h"

#include <cstdio>

namespace mcusim {

Tcode PicCore::decode(uint16_t w, uint32_t bank) const {
  Tcode t;
  t.TxtStr[0] = '\0';
  t.INST = I_NONE;
  if (is12()) {
    w &= 0x0FFF;
    int group = (w >> 9) & 7, sub = (w >> 6) & 7;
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
            case 5: case 6: case 7: t.INST = I_TRIS; t.f = static_cast<uint8_t>(w); break;
            default: if (w & 0x20) t.INST = I_MOVWF; break;
          }
        } else if (sub == 1) {
          t.INST = (w & 0x20) ? I_CLRF : I_CLRW;
        } else {
          t.INST = static_cast<int8_t>(I_SUBWF + (sub - 2));
        }
        break;
      case 1: t.INST = static_cast<int8_t>(I_MOVF + sub); break;
      case 2: t.INST = (w & 0x100) ? I_BSF : I_BCF; break;
      case 3: t.INST = (w & 0x100) ? I_BTFSS : I_BTFSC; break;
      case 4: t.INST = (w & 0x100) ? I_CALL : I_RETLW; break;
      case 5: t.INST = I_GOTO; t.k = w & 0x1FF; break;
      case 6: t.INST = (w & 0x100) ? I_IORLW : I_MOVLW; break;
      default: t.INST = (w & 0x100) ? I_XORLW : I_ANDLW; break;
    }
    return t;
  }
  w &= 0x3FFF;
  int group = (w >> 11) & 7, sub = (w >> 8) & 7;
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
        case 4: case 5: t.INST = I_SUBLW; break;
        case 6: case 7: t.INST = I_ADDLW; break;
        default: break;
      }
      break;
  }
  return t;
}

namespace {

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

void PicCore::text_of(Tcode& t) const {
  char* out = t.TxtStr.data();
  const size_t n = t.TxtStr.size();
  if (t.INST < 0) {
    std::snprintf(out, n, "%s", "NOP");
    return;
  }
  const char* m = (is12() ? names12 : names14)[static_cast<size_t>(t.INST)];
  switch (t.INST) {
    case I_MOVWF: case I_CLRF:
      std::snprintf(out, n, "%s  f%d", m, t.f);
      break;
    case I_SUBWF: case I_DECF: case I_IORWF: case I_ANDWF: case I_XORWF: case I_ADDWF:
    case I_MOVF: case I_COMF: case I_INCF: case I_DECFSZ: case I_RRF: case I_RLF:
    case I_SWAPF: case I_INCFSZ:
      if (t.d == 1)
        std::snprintf(out, n, "%s  f%d,f%d", m, t.f, t.f);
      else
        std::snprintf(out, n, "%s  f%d,W", m, t.f);
      break;
    case I_BCF: case I_BSF: case I_BTFSC: case I_BTFSS:
      std::snprintf(out, n, "%s  f%d,%2xh", m, t.f, t.b);
      break;
    case I_RETLW: case I_CALL: case I_GOTO: case I_MOVLW: case I_IORLW: case I_ANDLW:
    case I_XORLW: case I_SUBLW: case I_ADDLW:
      std::snprintf(out, n, "%s  %3xh", m, t.k & (is12() ? 0x1FF : 0x7FF));
      break;
    case I_TRIS:
      std::snprintf(out, n, "%s  %c", m, "ABC"[(t.f - 5) & 3]);
      break;
    default:
      std::snprintf(out, n, "%s", m);
      break;
  }
}

Tcode PicCore::TransInst(uint16_t word) {
  Tcode t = decode(word);
  text_of(t);
  return t;
}

}  // namespace mcusim
