// The decoded instruction and the instruction rows shared by the decoder, the
// execution cycle and the assembler's tables.
#pragma once

#include <array>
#include <cstdint>

namespace mcusim {

// Rows of the instruction tables (`INST`).
enum Inst : int8_t {
  I_NOP = 0, I_OPTION, I_TRIS, I_MOVWF, I_CLRW, I_CLRF, I_SUBWF, I_DECF, I_IORWF, I_ANDWF,
  I_XORWF, I_ADDWF, I_MOVF, I_COMF, I_INCF, I_DECFSZ, I_RRF, I_RLF, I_SWAPF, I_INCFSZ,
  I_BCF, I_BSF, I_BTFSC, I_BTFSS, I_RETLW, I_CALL, I_GOTO, I_MOVLW, I_IORLW, I_ANDLW,
  I_XORLW, I_SLEEP, I_CLRWDT, I_RETURN, I_RETFIE, I_SUBLW, I_ADDLW,
  I_NONE = -1  // a word that is no instruction of the set; executed as NOP
};

// Names of the ALU operations (`AOP` indexes them).
inline constexpr std::array<const char*, 16> ALUInst = {
    "ZERO", "SUBT", "DEC", "OR", "AND", "XOR", "ADD", "NOT",
    "INC", "ROT R", "ROT L", "SWAP", "NOP", "BIT C", "BIT S", "BIT TST"};

// A decoded program word.  `TxtStr` is filled by `TransInst` only; the execution
// cycle decodes without text unless a display wants it.
struct Tcode {
  std::array<char, 80> TxtStr;  // filled by TransInst only (decoding leaves it alone)
  int8_t INST = I_NOP;
  uint8_t f = 0;    // file address, bank bits included
  int8_t d = 0;     // 1 file, 0 W
  uint16_t k = 0;   // literal or jump address
  int8_t b = 0;     // bit number
};

}  // namespace mcusim
