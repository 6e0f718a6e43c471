; A tiny NES program (MMC1, as the game) that plays the part of the game for the live map's
; connectors: it writes a scripted sequence of states to the addresses they read, one step every
; four frames, all of a step's bytes within one frame. The lines the connectors must write for it are
; in expected.jsonl beside this file.

.segment "HEADER"
    .byte "NES", $1A
    .byte 2             ; two 16 KB program banks
    .byte 0             ; character RAM
    .byte $12           ; mapper 1, battery-backed RAM at $6000
    .byte $00
    .res 8, 0

.segment "ZEROPAGE"
frameDone: .res 1
step:      .res 1
timer:     .res 1
pointer:   .res 2

STEP_SIZE = 14
; One row a step: $1D (0 while playing), $74 area, $50 map x, $4F map y, $6878 gear, $6877 tanks,
; $6879 missiles, $6886 history count, then three history entries ($6887 on).
.segment "CODE"
steps:
    .byte 1, $00,  0,  0, $00, 0, 0, 0,    0,  0,   0,  0,   0,  0 ; title screen
    .byte 0, $10,  3, 14, $00, 0, 0, 0,    0,  0,   0,  0,   0,  0 ; Brinstar (3, 14)
    .byte 0, $10,  4, 14, $00, 0, 0, 0,    0,  0,   0,  0,   0,  0 ; one screen right
    .byte 0, $10,  4, 14, $10, 0, 0, 2,  142, 16,   0,  0,   0,  0 ; Morph Ball at (4, 14)
    .byte 0, $10, 20,  9, $10, 0, 0, 2,  142, 16,   0,  0,   0,  0 ; on to (20, 9)
    .byte 0, $10, 20,  9, $14, 0, 0, 2,  142, 16,   0,  0,   0,  0 ; Long Beam there: no history
    .byte 0, $11, 21,  9, $14, 1, 5, 6,  142, 16, 169, 42, 222, 38 ; Norfair; red door, Missiles
    .byte 0, $11, 21,  9, $14, 1, 5, 6,  142, 16, 169, 42, 222, 38 ; nothing changed
    .byte 1, $11, 21,  9, $14, 1, 5, 6,  142, 16, 169, 42, 222, 38 ; back at the title
    .byte 0, $11, 21,  9, $94, 1, 5, 6,  142, 16, 169, 42, 222, 38 ; a password gave Ice Beam
STEP_COUNT = (* - steps) / STEP_SIZE

reset:
    sei
    cld
    ldx #$FF
    txs
    lda #$80            ; MMC1: reset its shift register
    sta $8000
    bit $2002
@vblank1:
    bit $2002
    bpl @vblank1
@vblank2:
    bit $2002
    bpl @vblank2
    lda #0
    sta step
    sta timer
    sta frameDone
    jsr applyStep
    lda #$80            ; NMI at each frame's end
    sta $2000
    lda #$1E            ; background and sprites on, so the picture is drawn as a game's would be
    sta $2001
main:
    lda frameDone
    beq main
    lda #0
    sta frameDone
    inc timer
    lda timer
    cmp #4
    bne main
    lda #0
    sta timer
    lda step
    cmp #STEP_COUNT - 1
    beq main
    inc step
    jsr applyStep
    jmp main

; Writes the row of `step`.
applyStep:
    lda #<steps
    sta pointer
    lda #>steps
    sta pointer + 1
    ldx step
@advance:
    beq @write
    clc
    lda pointer
    adc #STEP_SIZE
    sta pointer
    bcc :+
    inc pointer + 1
:   dex
    jmp @advance
@write:
    ldy #0
    lda (pointer), y
    sta $1D
    iny
    lda (pointer), y
    sta $74
    iny
    lda (pointer), y
    sta $50
    iny
    lda (pointer), y
    sta $4F
    iny
    lda (pointer), y
    sta $6878
    iny
    lda (pointer), y
    sta $6877
    iny
    lda (pointer), y
    sta $6879
    iny
    lda (pointer), y
    sta $6886
    ldx #0
@history:
    iny
    lda (pointer), y
    sta $6887, x
    inx
    cpx #6
    bne @history
    rts

nmi:
    inc frameDone
    rti

irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
