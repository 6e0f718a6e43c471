; Ice Overrides Wave
;
; The beams are exclusive in the gear byte ($6878: wave $40, ice $80) and the one picked up last
; wins, so a late wave beam could take away the ice beam that the Metroids need. With this patch
; ice wins: picking up wave while holding ice changes nothing, picking up ice while holding wave
; replaces it as before, so once both have been collected, in any order, Samus fires ice.
;
; The pickup's gear update, $DBCE-$DBE2, 21 bytes, on entry Y = item type 0-7. Original:
;   C0 06      CPY #6          beams are types 6 (wave) and 7 (ice)
;   90 08      BCC $DBDA       not a beam: just OR its bit in
;   AD 78 68   LDA $6878
;   29 3F      AND #$3F        a beam: drop both beam bits first
;   8D 78 68   STA $6878
;   20 2F DB   JSR $DB2F       A = 1 << Y
;   0D 78 68   ORA $6878
;   8D 78 68   STA $6878
;
; New rule, for every type: OR the item's bit in as before; if the result holds ice, wave goes.
;   wave, ice not held: gear | $40           (ice bit is 0, so the same as the original)
;   wave, ice held:     gear & ~$40 = gear   (wave cannot be held next to ice: nothing changes)
;   ice:                (gear | $80) & ~$40  (the same as the original)
;   other items:        gear | bit           (the same as the original, as long as the two beams
;                                             are not both set; if they are, say from a
;                                             password, wave is dropped so that ice fires)
; Registers at $DBE3, the next instruction as before: A = new gear byte (as before), X and Y as
; $DB2F leaves them (as before), C as $DB2F leaves it given the same carry in (the CPY is kept
; for that), N/Z from the new gear byte (N = ice held, Z = 0, as the original's ORA gave).

.setcpu "6502"

Gear           = $6878
BitOfY         = $DB2F ; A = 1 << Y, Y 0-7
IceBit         = $80
WaveBit        = $40

.segment "GEAR"
GearUpdate:
        cpy     #6                      ; carry into BitOfY as the original code gave it
        jsr     BitOfY
        ora     Gear
        bpl     @store                  ; no ice in the result: keep wave as it is
        and     #<~WaveBit              ; ice held or just picked up: wave goes
@store:
        sta     Gear
        .res    21 - (* - GearUpdate), $EA ; NOPs up to $DBE2; execution falls through to $DBE3
