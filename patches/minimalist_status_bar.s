; Minimalist Status Bar (the sprite table; "Minimalist Status CHR" redraws the two icons)
;
; Energy reads "E35" instead of "EN..35", missiles show a one-tile icon in front of their three
; digits instead of a two-tile one, and the escape timer shows a clock instead of "TIME". Fewer
; sprites on the two status rows means less flicker near the top of the screen.
;
; $E0C1 draws the status bar from this table at $E1B9: 10 entries of 4 bytes, in the order of
; the sprite attribute memory (Y, tile, attributes, X). A Y of $F4 puts the sprite below the
; visible screen. The code fills in the digit tiles, and writes the escape timer's label tiles
; ($58, $59) over the tiles of entries 5 and 6 while the timer runs, so entry 5 stays visible and
; shows whichever of the two icons is due: tile $7F (redrawn as the missile) or $58 (redrawn as
; the clock).
;
; Original (IPS 0x1E1C9, 40 bytes):
;   21 A0 01 30  21 A0 01 38  2B FF 01 28  2B FF 01 30  2B FF 01 38
;   2B 5E 00 18  2B 5F 00 20  21 76 01 18  21 7F 01 20  21 3A 00 28

.setcpu "6502"

Hidden         = $F4   ; below the visible screen
EnergyRow      = $21
MissileRow     = $2B

.macro entry y_pos, tile, attributes, x_pos
        .byte   y_pos, tile, attributes, x_pos
.endmacro

.segment "TABLE"
StatusBar:
        ;       Y           tile  attr  X
        entry   EnergyRow,  $A0,  $01,  $30     ; 0 energy tens digit (unchanged)
        entry   EnergyRow,  $A0,  $01,  $38     ; 1 energy units digit (unchanged)
        entry   MissileRow, $FF,  $01,  $28     ; 2 missile hundreds digit (unchanged)
        entry   MissileRow, $FF,  $01,  $30     ; 3 missile tens digit (unchanged)
        entry   MissileRow, $FF,  $01,  $38     ; 4 missile units digit (unchanged)
        entry   MissileRow, $7F,  $00,  $20     ; 5 one-tile missile (or clock), right before the
                                                ;   digits; was the icon's left half $5E at $18
        entry   Hidden,     $5F,  $00,  $20     ; 6 icon's right half (or "ME"): hidden
        entry   EnergyRow,  $76,  $01,  $28     ; 7 "E", moved from $18 next to the digits
        entry   Hidden,     $7F,  $01,  $20     ; 8 "N": hidden (its tile is now the missile)
        entry   Hidden,     $3A,  $00,  $28     ; 9 "..": hidden
        .assert * - StatusBar = 40, error, "the status bar table is 40 bytes"
