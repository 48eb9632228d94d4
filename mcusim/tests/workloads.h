// The three 16C84 programs the core's speed is measured on, shared by the benchmark and
// the test that the run without display ends where the stepping run does.
#pragma once

namespace mcusim::testing {

struct Workload {
  const char* name;
  const char* text;
};

inline constexpr Workload workloads[] = {
    {"tight_loop",
     "LOOP INCF 12,F\n DECFSZ 13,F\n GOTO LOOP\n INCF 14,F\n GOTO LOOP\n"},
    {"timer_interrupt",
     " GOTO MAIN\n ORG 4\n INCF 20,F\n BCF 11,2\n RETFIE\n"
     "MAIN BSF 3,5\n MOVLW 0\n CLRWDT\n MOVWF 1\n BCF 3,5\n MOVLW 0A0H\n MOVWF 11\n"
     "LOOP INCF 22,F\n MOVF 22,W\n ADDWF 23,F\n GOTO LOOP\n"},
    {"indirect_loop",
     "START MOVLW 12\n MOVWF 4\nNEXT MOVF 0,W\n ADDLW 3\n MOVWF 0\n INCF 4,F\n MOVLW 48\n"
     " SUBWF 4,W\n BTFSS 3,2\n GOTO NEXT\n GOTO START\n"},
};

}  // namespace mcusim::testing
