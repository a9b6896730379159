// The illustration program's operators for Ghostscript, to render what the illustration dialect
// of the PostScript port writes.
#pragma once

// Gives the short operators meanings in plain PostScript: path, paint and CMYK colour operators
// map to built-in ones, and the procset names get a dictionary whose initialize and terminate do
// nothing. Tp keeps only the translation of its matrix, and Tf drops the first character of the
// font name before findfont. It must run before the drawing that uses it.
inline const char* const kIllustrationProlog = R"(%!PS
/procset { 2 dict begin /initialize {} def /terminate {} def currentdict end } def
/Adobe_cmykcolor procset def /Adobe_cshow procset def /Adobe_customcolor procset def
/Adobe_typography_AI3 procset def /Adobe_IllustratorA_AI3 procset def
/m /moveto load def /l /lineto load def /c /curveto load def /y { 2 copy curveto } def
/S /stroke load def /F /fill load def /f { closepath fill } def /h /closepath load def
/k /setcmykcolor load def /K /setcmykcolor load def /w /setlinewidth load def
/M /setmiterlimit load def /d /setdash load def /J /setlinecap load def
/j /setlinejoin load def /i /pop load def /A /pop load def /O /pop load def /R /pop load def
/u {} def /U {} def /TE { ] pop } def /annotatepage {} def
/To /pop load def /TO {} def /TP {} def /Tr /pop load def
/Tp { pop /ty exch def /tx exch def pop pop pop pop tx ty moveto } def
/Tf { exch dup length string cvs dup length 1 sub 1 exch getinterval cvn findfont exch
      scalefont setfont } def
/Tx /show load def
)";
