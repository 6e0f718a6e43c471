; Minimalist Status CHR (goes with "Minimalist Status Bar")
;
; The game copies its tile graphics from program bank 6 into CHR RAM. This redraws two sprite
; tiles for the status bar:
;   tile $7F, once the "N" of "EN", becomes a one-tile missile (bank 6 $87F0, IPS 0x18800);
;   tile $58, once the left half of the escape timer's "TIME", becomes a clock, in both of
;   Samus's tile sets (bank 6 $8580, IPS 0x18590, and bank 6 $9660, IPS 0x19670).
; Tiles $5E/$5F stay as they are (the flying missile uses them), and so does $6E (the password
; cursor).
;
; Both icons are drawn in sprite palette 0, as the old missile icon and "TIME" label were.
; A tile is 16 bytes: the 8 rows of bit plane 0, then the 8 rows of bit plane 1; bit 7 is the left
; pixel; a pixel's colour is plane0 + 2 * plane1 (0 is transparent).

.setcpu "6502"

; One row of a picture, 8 characters "0"-"3" from left to right. The rows are collected and the
; tile's 16 bytes emitted after the eighth.
tile_row_count .set 0

.macro tile_row pixels
        .assert .strlen(pixels) = 8, error, "a tile row is 8 pixels"
        .ident(.sprintf("plane0_row%d", tile_row_count)) .set 0
        .ident(.sprintf("plane1_row%d", tile_row_count)) .set 0
        .repeat 8, column
        .assert .strat(pixels, column) >= '0' && .strat(pixels, column) <= '3', error, "colours are 0-3"
        .ident(.sprintf("plane0_row%d", tile_row_count)) .set .ident(.sprintf("plane0_row%d", tile_row_count)) | (((.strat(pixels, column) - '0') & 1) << (7 - column))
        .ident(.sprintf("plane1_row%d", tile_row_count)) .set .ident(.sprintf("plane1_row%d", tile_row_count)) | (((.strat(pixels, column) - '0') >> 1) << (7 - column))
        .endrepeat
        tile_row_count .set tile_row_count + 1
        .if tile_row_count = 8
        .repeat 8, row
        .byte   .ident(.sprintf("plane0_row%d", row))
        .endrepeat
        .repeat 8, row
        .byte   .ident(.sprintf("plane1_row%d", row))
        .endrepeat
        tile_row_count .set 0
        .endif
.endmacro

; A round clock face (colour 1) with a rim (colour 2) and its hands at three o'clock (colour 3).
.macro clock_tile
        tile_row "00222200"
        tile_row "02131120"
        tile_row "21131112"
        tile_row "21131112"
        tile_row "21133312"
        tile_row "21111112"
        tile_row "02111120"
        tile_row "00222200"
.endmacro

.segment "CLOCK1"                       ; tile $58, first tile set (bank 6 $8580)
        clock_tile

; A missile flying right: fins at the back, body colour 1 with an outline of colour 2, tip and
; exhaust colour 3.
.segment "MISSILE"                      ; tile $7F (bank 6 $87F0)
        tile_row "00000000"
        tile_row "33000000"
        tile_row "03222220"
        tile_row "32111113"
        tile_row "32111113"
        tile_row "03222220"
        tile_row "33000000"
        tile_row "00000000"

.segment "CLOCK2"                       ; tile $58, second tile set (bank 6 $9660)
        clock_tile
