; No Powerup Delay
;
; Picking up an item normally freezes the game for 230 frames and then cuts the 256-frame item
; jingle short by restarting the music. With this patch Samus keeps control at once, the jingle
; plays in full and the area (or item-room) music comes back when it ends. The freeze after
; Kraid or Ridley dies stays.
;
; The pickup code writes $FF to $0109. The game engine ($C92B, once a frame) tests
; "$0108 or $0109 non-zero" at $C948 and, when so, starts the freeze; the BEQ at $C94E skips it.
; Only dropping the $0109 test leaves the game silent after the jingle, since the freeze's end was
; what restarted the music. So $0109 becomes a countdown: the engine decrements it once a frame
; from the $FF the pickup wrote (about the jingle's length) and restarts the music at zero.

.setcpu "6502"

BossKilled     = $0108 ; set when Kraid or Ridley dies: still freezes
JingleTimer    = $0109 ; written $FF by the item pickup; 0 when idle
CurrentSong    = $068D ; sound engine's current song flag
SongJingle     = $40   ; the powerup jingle
SamusDying     = $CE84 ; returns with Z set when Samus is dying
StartMusic     = $D92C ; asks for the area's song or the item-room song; clobbers A and Y

; $C948, 6 bytes, replaces AD 08 01 0D 09 01 (LDA $0108 / ORA $0109).
; The following BEQ at $C94E (F0 0F) now branches on Z from $0108 alone: no freeze unless a boss
; died. A is reloaded from $0108 as before, so the code after the branch sees the same A and N/Z
; that the old `LDA $0108` gave whenever $0109 was 0.
.segment "HOOK"
        jsr     JingleCountdown
        lda     BossKilled

; Delay slot of the free block ($CA60-$CA8F; old dead code that nothing jumps into).
; Runs once per engine frame, from the hook above.
; In:  nothing. Out: A and N/Z clobbered (the hook reloads A and the flags right after);
;      X, Y, C and V preserved on every path.
; While idle it costs about 19 cycles a frame (LDA, BEQ, RTS, plus the JSR).
.segment "CODE"
JingleCountdown:
        lda     JingleTimer
        beq     @done                   ; no jingle running
        dec     JingleTimer
        bne     @done                   ; still playing
        ; The jingle has just run its length: bring the music back, once.
        php                             ; StartMusic and the dying test may change C, V, X, Y;
        txa                             ; the engine's code at $C94E on did not expect that
        pha
        tya
        pha
        jsr     SamusDying
        beq     @restore                ; dying: the death tune is on, leave it
        lda     CurrentSong
        cmp     #SongJingle
        bne     @restore                ; a door has started another song meanwhile
        jsr     StartMusic
@restore:
        pla
        tay
        pla
        tax
        plp
@done:
        rts
