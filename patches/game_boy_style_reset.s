; Game Boy Style Reset
;
; Holding A, B, Select and Start together on controller 1 does what the console's Reset button
; does: back to the title screen, from play, pause, the title or password entry.
;
; Hook: the NMI reads the pads once a frame with the 3-byte `JSR $C215` at $C100 (original bytes
; 20 15 C2). It becomes `JSR GameBoyReset`; the routine reads the pads itself first, so every
; other reader of $12-$17 sees exactly what it saw before.
;
; The combination fires on the frame the last of the four buttons goes down: all four held, and
; at least one of them newly pressed. Reset does not clear zero page, so after the restart the
; pad state of the frame before is still in $14 and the still-held buttons are not "new" again:
; it does not repeat while the player keeps holding them.

.setcpu "6502"

ReadPads       = $C215 ; reads both controllers into $12-$17; clobbers A, X, Y and flags
ResetEntry     = $FFB0 ; the RESET vector's target: SEI, screen off, mapper, stack, work RAM
JoyNew         = $12   ; controller 1, buttons newly pressed this frame
JoyHeld        = $14   ; controller 1, buttons held
ApuStatus      = $4015 ; writing 0 turns every sound channel off
ButtonsABSS    = $F0   ; A $80 | B $40 | Select $20 | Start $10

; $C100, 3 bytes, replaces 20 15 C2 (JSR $C215).
.segment "HOOK"
        jsr     GameBoyReset

; Reset slot of the free block ($CA35-$CA5F; old dead code that nothing jumps into).
; In:  nothing. Out: A, X, Y and flags exactly as ReadPads left them (the NMI code after $C100
; gets what it always got); on the reset path nothing returns.
; Cost in the NMI when it does not fire: about 30 cycles besides ReadPads.
.segment "CODE"
GameBoyReset:
        jsr     ReadPads
        php                             ; keep ReadPads' flags and A for the caller
        pha
        lda     JoyHeld
        and     #ButtonsABSS            ; the d-pad may be held as well
        cmp     #ButtonsABSS
        bne     @keep                   ; not all four held
        lda     JoyNew
        and     #ButtonsABSS
        beq     @keep                   ; all held, but none went down this frame
        lda     #0
        sta     ApuStatus               ; no note hangs on through the restart
        jmp     ResetEntry              ; resets the stack itself: the pushed bytes are dropped
@keep:
        pla
        plp
        rts
