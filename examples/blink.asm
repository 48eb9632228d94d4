; blink.asm: a PIC16C54 program for chiprun2.  Port B counts up; every time the
; count passes 0 the program takes a longer pause, so port B's bit 7 blinks.
COUNT   EQU  10
PAUSE   EQU  11
        MOVLW 0
        TRIS  6            ; port B: all outputs
START   CLRF  COUNT
LOOP    INCF  COUNT,F
        MOVF  COUNT,W
        MOVWF 6            ; show the count on port B
        BTFSS 3,2          ; wrapped to 0?
        GOTO  LOOP
        MOVLW 20
        MOVWF PAUSE
WAIT    DECFSZ PAUSE,F
        GOTO  WAIT
        GOTO  START
