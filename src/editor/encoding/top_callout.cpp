// The top callout of band 0 string 127: the whole tree as text, as its expression encoding (plain
// or escaped for HTML), as PostScript, or as the size line of an embedding.
#include <memory>
#include <string>

#include "editor/encoding/catalogue_writer.h"
#include "editor/layout/doc_fonts.h"
#include "editor/encoding/encoding_writer.h"
#include "editor/nodes/expr.h"
#include "editor/encoding/expr_picture.h"
#include "editor/layout/layout.h"
#include "editor/editing/selection.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/ports/ports.h"
#include "graphics/postscript/ps_port.h"

namespace {

// The encoding of the tree, its line breaks band 0 string 119. The encoding writer takes the
// stream it is given as textstr; the text's own output is put back afterwards.
void writeEncoding(oOStream* out, eExpr* tree, unsigned char explicitDefaults) {
  char lineBreak[kLineBreakRoom];
  RecopyBandString(0, 119, lineBreak, sizeof lineBreak);
  CatOutputScope keep;
  WriteEncoding(out, tree, lineBreak, &txbackcolor, txbacktransparent, 1, 0, explicitDefaults);
}

// "?d": the encoding with explicit defaults, escaped for an HTML attribute.
void writeEscapedEncoding(eExpr* tree) {
  auto scratch = oNewOMemoryStream(1024);
  writeEncoding(scratch.get(), tree, 1);
  for (const char c : scratch->finish()) {
    switch (c) {
      case '&': textstr->putString("&amp;"); break;
      case '<': textstr->putString("&lt;"); break;
      case '>': textstr->putString("&gt;"); break;
      case '"': textstr->putString("&quot;"); break;
      default: CatPutByte(static_cast<unsigned char>(c));
    }
  }
}

// The resolution PostScript is measured at (the picture settings; out of range: 300).
int32_t postScriptResolution() {
  const int32_t r = PostScriptResolution;
  return r < 300 || r > 2400 ? 300 : r;
}

// "?c": the tree drawn into a PostScript document on the output.
void writePostScript(eExpr* tree) {
  eLayoutStateScope keep;
  const int32_t resolution = (2 * postScriptResolution() + 4) / 9;
  eLayOutAtScale(tree, resolution, true);
  opsResetDocFonts();
  CollectDocFonts(tree);
  const oZone zone = tree->zone;
  std::unique_ptr<oPostScriptPort> port(
      oNewPostScriptPort(textstr, &zone, nullptr, nullptr, resolution, 0, 1, 0, 1));
  port->setColors(&oBlack, &txbackcolor);
  if (!txbacktransparent) port->eraseZone(&zone);
  ePrintDrawing = 1;
  DrawExpr(tree, port.get(), 0, 0, 0, zone.left, zone.top);
  port.reset();  // writes the trailer
}

// "?e": the attributes of an embedding: who made it, the size in points and the background.
void writeEmbeddingLine(eExpr* tree) {
  {
    eLayoutStateScope keep;
    eLayOutAtScale(tree, 16, false);
  }
  textstr->putString("\nMadeWith=\"Glyphor https://orvanta.org/\"");
  textstr->putF("\nwidth=%d height=%d align=center ", static_cast<int>(tree->zone.right),
                static_cast<int>(2 * (tree->zone.axis + tree->fontSize / 4)));
  const ExprContext* ctx = TheExprContext;
  if (!ctx || ctx->noBackground) {
    textstr->putString("bgcolor=#FFFFFF ");
  } else {
    textstr->putF("bgcolor=#%02x%02x%02x ", ctx->background[0], ctx->background[1], ctx->background[2]);
  }
}

}  // namespace

void TTTFU(eExpr* tree, int k) {
  switch (k) {
    case 0: tree->putText(); break;
    case 1: writeEncoding(textstr, tree, 0); break;
    case 2: writePostScript(tree); break;
    case 3: writeEscapedEncoding(tree); break;
    case 4: writeEmbeddingLine(tree); break;
    default:
      CatPutByte('?');
      CatPutByte(static_cast<unsigned char>('a' + k));
  }
}
