// Resource compiler: turns the program's resource definitions into C++ tables.
//
// rescomp --strings OUT.cpp FILES...: numbered string lists, one directive or item per line:
//   # comment
//   list 10409            starts string list 10409
//   4 Some text           item 4 of the current list (items counted from 0)
// Texts may use \n, \t, \\ and \xHH (a MacRoman byte). Gaps between items become empty strings.
//
// rescomp --dialogs OUT.cpp FILES...: dialog layouts:
//   dialog 803 "title" LEFT TOP RIGHT BOTTOM
//   1 button "OK" LEFT TOP RIGHT BOTTOM [disabled]
// Items are numbered from 1 without gaps; kinds: user, button, check, radio, static, edit.
//
// rescomp --drivers OUT.h OUT.cpp TABLE LAYOUTS...: the dialog drivers of a driver table, checked
// against the dialog layouts (each field's item must be of its kind):
//   driver 809 FSS 1 2           id, name, default and cancel items (- none): DoFSSDialog(FSSAnswers*)
//   text 10 | password 3 | check 6 | radio 7 9 | popup 14 174 | list 5 MAKER [K] | widget 4 [DRAW [K]]
//   setup HOOK | call HOOK A B | string ITEM NUMBER           further set-up, in order
//   end ITEM=STATUS...  | after ITEM HOOK [A [B]] | pick ITEM K ENABLE | double ITEM STATUS
//   listcheck ITEM CHECK | listradio ITEM FIRST LAST INDEX | listcall ITEM HOOK A B
//   keepon ITEM | clearlist ITEM LIST | negative ITEM STATUS  what hits do, in order
//   modeless                     left up while the caller works: Show<Name>Dialog(answers),
//                                Poll<Name>Dialog() and Close<Name>Dialog() in place of Do<Name>Dialog
//
// rescomp --menus OUT.cpp FILES...: menus and the menu bar:
//   menubar 128 129 130 -16490       the menus of the bar, in order
//   menu 129 "File"
//   1 "New" key N                    item 1, command key N
//   2 -                              a separator (separators count as items)
//   5 "Selection" sub 131 [mark C] [disabled]
//
// rescomp --cursors OUT.cpp FILES...: 16 by 16 cursors drawn in text:
//   cursor 800 HOTX HOTY             then 16 rows of 16 characters: 'X' black, 'o' white, '.' clear
//
// rescomp --images OUT.cpp MANIFEST [FILES...]: image files embedded by type and number:
//   ICON 1056 notify.png             (file names relative to the manifest)
// and each further file named by its type and number: icon_800.png, sicn_800.png, pict_1000.png.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lists = std::map<int, std::map<int, std::string>>;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  std::exit(1);
}

// Calls handle(words after the first, first word, "file:line") for every line that is not blank or a comment.
template <class Handle>
void forEachLine(const std::string& path, Handle handle) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot open");
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string where = path + ":" + std::to_string(lineNo);
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream words(line.substr(start));
    std::string first;
    words >> first;
    handle(words, first, where);
  }
}

std::string unescape(const std::string& text, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') { out += c; continue; }
    if (++i >= text.size()) fail(where, "dangling backslash");
    switch (text[i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        if (i + 2 >= text.size()) fail(where, "short \\x escape");
        out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
        break;
      }
      default: fail(where, "unknown escape");
    }
  }
  return out;
}

void readFile(const std::string& path, Lists& lists) {
  int current = -1;
  forEachLine(path, [&](std::istringstream& words, const std::string& first, const std::string& where) {
    if (first == "list") {
      if (!(words >> current)) fail(where, "list needs a number");
      return;
    }
    if (current < 0) fail(where, "item before any list");
    char* end = nullptr;
    long item = std::strtol(first.c_str(), &end, 10);
    if (*end != '\0' || item < 0 || item > 255) fail(where, "bad item number");
    std::string rest;
    std::getline(words, rest);
    size_t textStart = rest.find_first_not_of(" \t");
    rest = textStart == std::string::npos ? "" : rest.substr(textStart);
    if (lists[current].count(static_cast<int>(item))) fail(where, "item defined twice");
    lists[current][static_cast<int>(item)] = unescape(rest, where);
  });
}

std::string cLiteral(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
    else if (c >= 32 && c < 127) out += static_cast<char>(c);
    else { char buf[8]; std::snprintf(buf, sizeof buf, "\\%03o", c); out += buf; }
  }
  return out + "\"";
}

void writeStrings(const std::string& path, const Lists& lists) {
  std::ofstream out(path);
  if (!out) fail(path, "cannot write");
  out << "// Generated by rescomp from resources/strings: do not edit.\n";
  out << "#include \"foundation/interaction/resource_strings.h\"\n\nnamespace {\n";
  for (const auto& [id, items] : lists) {
    int count = items.empty() ? 0 : items.rbegin()->first + 1;
    out << "const char* const list_" << (id < 0 ? "m" : "") << std::abs(id) << "[] = {\n";
    for (int i = 0; i < count; ++i) {
      auto it = items.find(i);
      out << "  " << cLiteral(it == items.end() ? "" : it->second) << ",\n";
    }
    out << "};\n";
  }
  out << "}  // namespace\n\nconst oStringList kStringLists[] = {\n";
  for (const auto& [id, items] : lists) {
    int count = items.empty() ? 0 : items.rbegin()->first + 1;
    out << "  {" << id << ", " << count << ", list_" << (id < 0 ? "m" : "") << std::abs(id) << "},\n";
  }
  out << "};\nconst int kStringListCount = " << lists.size() << ";\n";
}

struct DialogItem {
  int kind;
  std::string text;
  int rect[4];
};
struct Dialog {
  std::string title;
  int bounds[4];
  std::vector<DialogItem> items;
};
using Dialogs = std::map<int, Dialog>;

// Reads a double-quoted text (with the escapes above) from the stream.
std::string readQuoted(std::istream& in, const std::string& where) {
  char c = 0;
  in >> std::ws;
  if (!in.get(c) || c != '"') fail(where, "expected a quoted text");
  std::string raw;
  while (in.get(c) && c != '"') {
    raw += c;
    if (c == '\\' && in.get(c)) raw += c;
  }
  if (c != '"') fail(where, "unterminated text");
  return unescape(raw, where);
}

void readRect(std::istream& in, int* rect, const std::string& where) {
  for (int i = 0; i < 4; ++i)
    if (!(in >> rect[i])) fail(where, "expected LEFT TOP RIGHT BOTTOM");
}

int kindOf(const std::string& name, const std::string& where) {
  static const std::map<std::string, int> kinds = {{"user", 0},   {"button", 4}, {"check", 5},
                                                   {"radio", 6},  {"static", 8}, {"edit", 16}};
  auto it = kinds.find(name);
  if (it == kinds.end()) fail(where, "unknown item kind " + name);
  return it->second;
}

void readDialogs(const std::string& path, Dialogs& dialogs) {
  Dialog* current = nullptr;
  forEachLine(path, [&](std::istringstream& words, const std::string& first, const std::string& where) {
    if (first == "dialog") {
      int id = 0;
      if (!(words >> id)) fail(where, "dialog needs a number");
      if (dialogs.count(id)) fail(where, "dialog defined twice");
      current = &dialogs[id];
      current->title = readQuoted(words, where);
      readRect(words, current->bounds, where);
      return;
    }
    if (!current) fail(where, "item before any dialog");
    if (std::atoi(first.c_str()) != static_cast<int>(current->items.size()) + 1)
      fail(where, "items must be numbered 1, 2, 3 ... without gaps");
    std::string kindName;
    words >> kindName;
    DialogItem item;
    item.kind = kindOf(kindName, where);
    item.text = readQuoted(words, where);
    readRect(words, item.rect, where);
    std::string flag;
    if (words >> flag) {
      if (flag != "disabled") fail(where, "unknown flag " + flag);
      item.kind += 128;
    }
    current->items.push_back(item);
  });
}

void writeDialogs(const std::string& path, const Dialogs& dialogs) {
  std::ofstream out(path);
  if (!out) fail(path, "cannot write");
  out << "// Generated by rescomp from resources/dialogs: do not edit.\n";
  out << "#include \"foundation/interaction/dialog_layouts.h\"\n\nnamespace {\n";
  for (const auto& [id, d] : dialogs) {
    out << "const oDialogItemLayout items_" << id << "[] = {\n";
    for (const DialogItem& it : d.items)
      out << "  {" << it.kind << ", " << cLiteral(it.text) << ", {" << it.rect[0] << ", " << it.rect[1]
          << ", " << it.rect[2] << ", " << it.rect[3] << "}},\n";
    if (d.items.empty()) out << "  {0, \"\", {0, 0, 0, 0}},\n";
    out << "};\n";
  }
  out << "}  // namespace\n\nconst oDialogLayout kDialogLayouts[] = {\n";
  for (const auto& [id, d] : dialogs)
    out << "  {" << id << ", " << cLiteral(d.title) << ", {" << d.bounds[0] << ", " << d.bounds[1] << ", "
        << d.bounds[2] << ", " << d.bounds[3] << "}, " << d.items.size() << ", items_" << id << "},\n";
  out << "};\nconst int kDialogLayoutCount = " << dialogs.size() << ";\n";
}

struct MenuItem {
  std::string text;
  bool separator = false;
  char key = 0;
  int submenu = 0;
  char mark = 0;
  bool disabled = false;
};
struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};
struct Menus {
  std::vector<int> bar;
  std::map<int, Menu> menus;
};

// Reads one word that must be a single character (a command key or a mark).
char readChar(std::istream& in, const std::string& where) {
  std::string word;
  if (!(in >> word) || word.size() != 1) fail(where, "expected one character");
  return word[0];
}

void readMenuItem(std::istringstream& words, Menu& menu, const std::string& first, const std::string& where) {
  if (std::atoi(first.c_str()) != static_cast<int>(menu.items.size()) + 1)
    fail(where, "items must be numbered 1, 2, 3 ... without gaps");
  MenuItem item;
  words >> std::ws;
  if (words.peek() == '-') {
    item.separator = true;
    item.disabled = true;
    menu.items.push_back(item);
    return;
  }
  item.text = readQuoted(words, where);
  std::string flag;
  while (words >> flag) {
    if (flag == "key") item.key = readChar(words, where);
    else if (flag == "mark") item.mark = readChar(words, where);
    else if (flag == "disabled") item.disabled = true;
    else if (flag == "sub") {
      if (!(words >> item.submenu)) fail(where, "sub needs a menu number");
    } else {
      fail(where, "unknown flag " + flag);
    }
  }
  menu.items.push_back(item);
}

void readMenus(const std::string& path, Menus& menus) {
  Menu* current = nullptr;
  forEachLine(path, [&](std::istringstream& words, const std::string& first, const std::string& where) {
    if (first == "menubar") {
      if (!menus.bar.empty()) fail(where, "menubar given twice");
      int id = 0;
      while (words >> id) menus.bar.push_back(id);
      return;
    }
    if (first == "menu") {
      int id = 0;
      if (!(words >> id)) fail(where, "menu needs a number");
      if (menus.menus.count(id)) fail(where, "menu defined twice");
      current = &menus.menus[id];
      current->title = readQuoted(words, where);
      return;
    }
    if (!current) fail(where, "item before any menu");
    readMenuItem(words, *current, first, where);
  });
}

std::string menuName(int id) {
  std::string name = id < 0 ? "m" : "";  // appended, not prefixed: GCC 12 -O3 warns falsely on "m" + string
  name += std::to_string(std::abs(static_cast<long>(id)));
  return name;
}

void writeMenus(const std::string& path, const Menus& menus) {
  for (int id : menus.bar)
    if (!menus.menus.count(id)) fail(path, "menu bar names undefined menu " + std::to_string(id));
  std::ofstream out(path);
  if (!out) fail(path, "cannot write");
  out << "// Generated by rescomp from resources/menus: do not edit.\n";
  out << "#include \"shell/menus/menu_resources.h\"\n\nnamespace {\n";
  for (const auto& [id, m] : menus.menus) {
    out << "const oMenuItemResource items_" << menuName(id) << "[] = {\n";
    for (const MenuItem& it : m.items)
      out << "  {" << cLiteral(it.text) << ", " << (it.separator ? "true" : "false") << ", " << int(it.key) << ", "
          << it.submenu << ", " << int(it.mark) << ", " << (it.disabled ? "true" : "false") << "},\n";
    if (m.items.empty()) out << "  {\"\", true, 0, 0, 0, true},\n";
    out << "};\n";
  }
  out << "}  // namespace\n\nconst oMenuResource kMenuResources[] = {\n";
  for (const auto& [id, m] : menus.menus)
    out << "  {" << id << ", " << cLiteral(m.title) << ", " << m.items.size() << ", items_" << menuName(id) << "},\n";
  out << "};\nconst int kMenuResourceCount = " << menus.menus.size() << ";\n";
  out << "const short kMenuBarIds[] = {";
  for (int id : menus.bar) out << id << ", ";
  out << "0};\nconst int kMenuBarCount = " << menus.bar.size() << ";\n";
}

struct Cursor {
  int hotX = 0, hotY = 0;
  std::vector<std::string> rows;
};

void readCursors(const std::string& path, std::map<int, Cursor>& cursors) {
  Cursor* current = nullptr;
  forEachLine(path, [&](std::istringstream& words, const std::string& first, const std::string& where) {
    if (first == "cursor") {
      int id = 0;
      if (!(words >> id)) fail(where, "cursor needs a number");
      if (cursors.count(id)) fail(where, "cursor defined twice");
      current = &cursors[id];
      if (!(words >> current->hotX >> current->hotY)) fail(where, "cursor needs its hot spot");
      if (current->hotX < 0 || current->hotX > 15 || current->hotY < 0 || current->hotY > 15)
        fail(where, "hot spot outside the cursor");
      return;
    }
    if (!current) fail(where, "row before any cursor");
    if (first.size() != 16 || first.find_first_not_of("Xo.") != std::string::npos)
      fail(where, "a row is 16 characters of 'X', 'o' and '.'");
    if (current->rows.size() == 16) fail(where, "more than 16 rows");
    current->rows.push_back(first);
  });
  for (const auto& [id, c] : cursors)
    if (c.rows.size() != 16) fail(path, "cursor " + std::to_string(id) + " needs 16 rows");
}

void writeCursors(const std::string& path, const std::map<int, Cursor>& cursors) {
  std::ofstream out(path);
  if (!out) fail(path, "cannot write");
  out << "// Generated by rescomp from resources/cursors: do not edit.\n";
  out << "#include \"shell/files/cursor_resources.h\"\n\nconst oCursorResource kCursorResources[] = {\n";
  for (const auto& [id, c] : cursors) {
    out << "  {" << id << ", " << c.hotX << ", " << c.hotY << ", {\n";
    for (const std::string& row : c.rows) out << "    " << cLiteral(row) << ",\n";
    out << "  }},\n";
  }
  out << "};\nconst int kCursorResourceCount = " << cursors.size() << ";\n";
}

struct Image {
  std::string type;
  int id;
  std::string bytes;
};

void addImage(Image image, const std::string& file, const std::string& where, std::vector<Image>& images) {
  for (const Image& other : images)
    if (other.type == image.type && other.id == image.id) fail(where, "image defined twice");
  std::ifstream data(file, std::ios::binary);
  if (!data) fail(where, "cannot open " + file);
  image.bytes.assign(std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>());
  images.push_back(image);
}

void readImages(const std::string& manifest, std::vector<Image>& images) {
  const std::string dir = manifest.substr(0, manifest.find_last_of('/') + 1);
  forEachLine(manifest, [&](std::istringstream& words, const std::string& first, const std::string& where) {
    Image image;
    image.type = first;
    std::string file;
    if (!(words >> image.id >> file) || image.type.size() != 4)
      fail(where, "expected TYPE NUMBER FILE with a four-letter type");
    addImage(image, dir + file, where, images);
  });
}

// A file named TYPE_NUMBER.png (lower-case type): icon_800.png is ICON 800.
void readNamedImage(const std::string& path, std::vector<Image>& images) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t bar = name.find('_');
  Image image;
  image.type = name.substr(0, bar);
  for (char& c : image.type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string number = bar == std::string::npos ? "" : name.substr(bar + 1, name.size() - bar - 5);
  if (image.type.size() != 4 || number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
      name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
    fail(path, "expected a name such as pict_1000.png");
  image.id = std::stoi(number);
  addImage(image, path, path, images);
}

void writeImages(const std::string& path, const std::vector<Image>& images) {
  std::ofstream out(path);
  if (!out) fail(path, "cannot write");
  out << "// Generated by rescomp from resources/images: do not edit.\n";
  out << "#include \"shell/files/image_resources.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < images.size(); ++i) {
    out << "const unsigned char bytes_" << i << "[] = {";
    for (size_t b = 0; b < images[i].bytes.size(); ++b)
      out << (b % 20 == 0 ? "\n  " : "") << int(static_cast<unsigned char>(images[i].bytes[b])) << ",";
    out << "\n};\n";
  }
  out << "}  // namespace\n\nconst oImageResource kImageResources[] = {\n";
  for (size_t i = 0; i < images.size(); ++i)
    out << "  {" << cLiteral(images[i].type) << ", " << images[i].id << ", bytes_" << i << ", "
        << images[i].bytes.size() << "},\n";
  if (images.empty()) out << "  {\"none\", 0, nullptr, 0},\n";
  out << "};\nconst int kImageResourceCount = " << images.size() << ";\n";
}


// ---- Dialog drivers ----

enum class HookKind { Setup, Action, List, Draw, Enable, WidgetClick };

struct DriverStep {
  std::string op;  // as the generated oDriverOp
  int item = 0, a = 0, b = 0, c = 0;
  std::string hook;  // the slot of the hook record, "" none
  HookKind kind = HookKind::Setup;
};
struct Driver {
  int id = 0, ok = -1, cancel = -1;
  bool modeless = false;
  std::string name, where;
  std::vector<DriverStep> fields, setup, hits;
};
struct Drivers {
  std::vector<Driver> rows;
  std::vector<std::pair<std::string, HookKind>> hooks{{"DrawDialogWidgetObj", HookKind::Draw},
                                                     {"DoWidgetClick", HookKind::WidgetClick}};
  void use(const std::string& hook, HookKind kind, const std::string& where) {
    for (const auto& [name, k] : hooks)
      if (name == hook) {
        if (k != kind) fail(where, "hook " + hook + " used as two kinds");
        return;
      }
    hooks.push_back({hook, kind});
  }
};

int readInt(std::istream& in, const std::string& where) {
  std::string w;
  if (!(in >> w)) fail(where, "expected a number");
  if (w == "-") return -1;
  char* end = nullptr;
  const long v = std::strtol(w.c_str(), &end, 10);
  if (*end) fail(where, "not a number: " + w);
  return static_cast<int>(v);
}

std::string readWord(std::istream& in, const std::string& where) {
  std::string w;
  if (!(in >> w)) fail(where, "expected a name");
  return w;
}

// Optional trailing numbers.
int optInt(std::istream& in, const std::string& where) {
  in >> std::ws;
  return in.peek() == EOF ? 0 : readInt(in, where);
}

void readDrivers(const std::string& path, Drivers& drivers) {
  Driver* d = nullptr;
  forEachLine(path, [&](std::istringstream& w, const std::string& first, const std::string& where) {
    if (first == "driver") {
      drivers.rows.emplace_back();
      d = &drivers.rows.back();
      d->id = readInt(w, where);
      d->name = readWord(w, where);
      d->ok = readInt(w, where);
      d->cancel = readInt(w, where);
      d->where = where;
      for (const Driver& o : drivers.rows)
        if (&o != d && (o.id == d->id || o.name == d->name)) fail(where, "driver defined twice");
      return;
    }
    if (!d) fail(where, "line before any driver");
    DriverStep s;
    auto hook = [&](HookKind kind) {
      s.hook = readWord(w, where);
      s.kind = kind;
      drivers.use(s.hook, kind, where);
    };
    if (first == "text" || first == "password" || first == "check") {
      s.op = first == "text" ? "Text" : first == "password" ? "Password" : "Check";
      s.item = readInt(w, where);
    } else if (first == "radio") {
      s.op = "Radio", s.item = readInt(w, where), s.a = readInt(w, where);
      if (s.a < s.item) fail(where, "radio FIRST LAST");
    } else if (first == "popup") {
      s.op = "Popup", s.item = readInt(w, where), s.a = readInt(w, where);
    } else if (first == "list") {
      s.op = "List", s.item = readInt(w, where);
      hook(HookKind::List);
      s.a = optInt(w, where);
    } else if (first == "widget") {
      s.op = "Widget", s.item = readInt(w, where);
      w >> std::ws;
      if (w.peek() != EOF) hook(HookKind::Draw), s.a = optInt(w, where);
    } else if (first == "setup") {
      s.op = "Setup";
      hook(HookKind::Setup);
    } else if (first == "call") {
      s.op = "Call";
      hook(HookKind::Action);
      s.a = readInt(w, where), s.b = readInt(w, where);
    } else if (first == "string") {
      s.op = "String", s.item = readInt(w, where), s.a = readInt(w, where);
    } else if (first == "end") {
      std::string pair;
      while (w >> pair) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) fail(where, "end ITEM=STATUS");
        DriverStep e;
        e.op = "End", e.item = std::atoi(pair.substr(0, eq).c_str()), e.a = std::atoi(pair.substr(eq + 1).c_str());
        d->hits.push_back(e);
      }
      return;
    } else if (first == "after" || first == "listcall") {
      s.op = first == "after" ? "After" : "ListCall", s.item = readInt(w, where);
      hook(HookKind::Action);
      s.a = optInt(w, where), s.b = optInt(w, where);
    } else if (first == "pick") {
      s.op = "Pick", s.item = readInt(w, where), s.a = readInt(w, where);
      hook(HookKind::Enable);
    } else if (first == "double" || first == "listcheck" || first == "clearlist" || first == "negative") {
      s.op = first == "double" ? "Double" : first == "listcheck" ? "ListCheck" : first == "clearlist" ? "ClearList" : "Negative";
      s.item = readInt(w, where), s.a = readInt(w, where);
    } else if (first == "listradio") {
      s.op = "ListRadio", s.item = readInt(w, where), s.a = readInt(w, where), s.b = readInt(w, where);
      s.c = readInt(w, where);
    } else if (first == "keepon") {
      s.op = "KeepOn", s.item = readInt(w, where);
    } else if (first == "modeless") {
      d->modeless = true;
      return;
    } else {
      fail(where, "unknown line " + first);
    }
    std::string extra;
    if (w >> extra) fail(where, "unexpected " + extra);
    if (s.op == "Setup" || s.op == "Call" || s.op == "String") d->setup.push_back(s);
    else if (s.op == "Text" || s.op == "Password" || s.op == "Check" || s.op == "Radio" || s.op == "Popup" ||
             s.op == "List" || s.op == "Widget") {
      if (!d->fields.empty() && d->fields.back().item >= s.item) fail(where, "fields must rise in item order");
      d->fields.push_back(s);
    } else {
      d->hits.push_back(s);
    }
  });
}

// Each field's item must be of its kind in the dialog's layout, every named item must exist.
void checkAgainstLayouts(const Drivers& drivers, const Dialogs& dialogs) {
  for (const Driver& d : drivers.rows) {
    auto it = dialogs.find(d.id);
    if (it == dialogs.end()) fail(d.where, "no layout for dialog " + std::to_string(d.id));
    const std::vector<DialogItem>& items = it->second.items;
    auto kindOf = [&](int n) {
      if (n < 1 || n > static_cast<int>(items.size()))
        fail(d.where, "dialog " + std::to_string(d.id) + " has no item " + std::to_string(n));
      return items[static_cast<size_t>(n - 1)].kind & ~128;
    };
    for (const DriverStep& s : d.fields) {
      const int last = s.op == "Radio" ? s.a : s.item;
      for (int n = s.item; n <= last; ++n) {
        const int k = kindOf(n);
        const bool ok = s.op == "Text" ? (k == 8 || k == 16) : s.op == "Password" ? k == 16 : s.op == "Check" ? k == 5
                        : s.op == "Radio" ? k == 6 : k == 0;
        if (!ok) fail(d.where, "dialog " + std::to_string(d.id) + " item " + std::to_string(n) + " is not a " + s.op);
      }
    }
    for (const DriverStep& s : d.setup)
      if (s.op == "String") kindOf(s.item);
    for (const DriverStep& s : d.hits) kindOf(s.item);
    if (d.ok > 0) kindOf(d.ok);
    if (d.cancel > 0) kindOf(d.cancel);
  }
}

const char* hookType(HookKind k) {
  switch (k) {
    case HookKind::Setup: return "oSetupHook";
    case HookKind::Action: return "oActionHook";
    case HookKind::List: return "oListHook";
    case HookKind::Draw: return "oDrawHook";
    case HookKind::Enable: return "oEnableHook";
    case HookKind::WidgetClick: return "oWidgetClickHook";
  }
  return "";
}

std::string answersOf(const Driver& d) { return "struct " + d.name + "Answers"; }

std::string fieldName(const DriverStep& s) {
  const std::string n = std::to_string(s.item);
  if (s.op == "Text" || s.op == "Password") return "text" + n;
  if (s.op == "Check") return "check" + n;
  if (s.op == "Radio") return "radio" + n;
  if (s.op == "Popup") return "popup" + n;
  if (s.op == "List") return "list" + n;
  return "widget" + n;
}

std::string pointerName(const DriverStep& s) {
  if (s.op == "Popup") return fieldName(s) + "Record";
  if (s.op == "List") return fieldName(s) + "Box";
  return s.op == "Widget" ? fieldName(s) : "";
}

void writeDriverHeader(const std::string& path, const Drivers& drivers) {
  std::ofstream out(path);
  if (!out) fail(path, "cannot write");
  out << "// Generated by rescomp from resources/dialogs/drivers.table: do not edit.\n#pragma once\n\n";
  out << "// The hooks the drivers call, each filled by the layer that owns it; empty until then.\n";
  out << "struct oDialogHooks {\n";
  for (const auto& [name, kind] : drivers.hooks) out << "  " << hookType(kind) << " " << name << " = nullptr;\n";
  out << "};\nextern oDialogHooks gDialogHooks;\n\n";
  for (const Driver& d : drivers.rows) {
    out << answersOf(d) << " {\n";
    for (const DriverStep& s : d.fields) {
      const std::string f = fieldName(s);
      if (s.op == "Text" || s.op == "Password") out << "  char " << f << "[240];\n";
      else if (s.op == "Check") out << "  unsigned char " << f << ";\n";
      else if (s.op == "Radio") out << "  int32_t " << f << ";  // items " << s.item << " to " << s.a << ", -1 none\n";
      else if (s.op == "Popup") out << "  int32_t " << f << ";  // menu " << s.a << "\n  mDialogPopup* " << f << "Record;\n";
      else if (s.op == "List") out << "  int32_t " << f << ";\n  oListBox* " << f << "Box;\n";
      else out << "  void* " << f << ";\n";
    }
    out << "};\n";
    if (d.modeless) {
      out << "void Show" << d.name << "Dialog(" << answersOf(d) << "* answers);\n";
      out << "long Poll" << d.name << "Dialog();\n";
      out << "void Close" << d.name << "Dialog();\n";
    } else {
      out << "long Do" << d.name << "Dialog(" << answersOf(d) << "* answers);\n";
    }
    out << "void Repaint" << d.name << "Dialog(short item);\n";
  }
}

void writeStep(std::ostream& out, const Driver& d, const DriverStep& s) {
  out << "  {oDriverOp::" << s.op << ", " << s.item << ", " << s.a << ", " << s.b << ", " << s.c << ", ";
  const bool field = !pointerName(s).empty() || s.op == "Text" || s.op == "Password" || s.op == "Check" || s.op == "Radio";
  if (field && s.op != "Widget") out << "offsetof(" << answersOf(d) << ", " << fieldName(s) << "), ";
  else out << "0, ";
  if (!pointerName(s).empty()) out << "offsetof(" << answersOf(d) << ", " << pointerName(s) << ")";
  else out << "0";
  const std::string slot = s.hook.empty() ? "" : "&gDialogHooks." + s.hook;
  for (HookKind k : {HookKind::Setup, HookKind::Action, HookKind::List, HookKind::Draw, HookKind::Enable})
    out << ", " << (!slot.empty() && s.kind == k ? slot : "nullptr");
  out << "},\n";
}

void writeDriverCode(const std::string& path, const Drivers& drivers) {
  std::ofstream out(path);
  if (!out) fail(path, "cannot write");
  out << "// Generated by rescomp from resources/dialogs/drivers.table: do not edit.\n";
  out << "#include <cstddef>\n\n#include \"foundation/interaction/dialog_drivers.h\"\n\nnamespace {\n";
  for (const Driver& d : drivers.rows) {
    if (d.fields.empty() && d.setup.empty() && d.hits.empty()) continue;
    out << "const oDriverStep steps_" << d.id << "[] = {\n";
    for (const auto* group : {&d.fields, &d.setup, &d.hits})
      for (const DriverStep& s : *group) writeStep(out, d, s);
    out << "};\n";
  }
  out << "}  // namespace\n\nconst oDriverRow kDriverRows[] = {\n";
  for (const Driver& d : drivers.rows) {
    const size_t n = d.fields.size() + d.setup.size() + d.hits.size();
    out << "  {" << d.id << ", " << d.ok << ", " << d.cancel << ", " << (n ? "steps_" + std::to_string(d.id) : "nullptr")
        << ", " << n << ", Repaint" << d.name << "Dialog},\n";
  }
  out << "};\nconst int kDriverRowCount = " << drivers.rows.size() << ";\n\n";
  for (size_t i = 0; i < drivers.rows.size(); ++i) {
    const Driver& d = drivers.rows[i];
    const std::string row = "kDriverRows[" + std::to_string(i) + "]";
    if (d.modeless) {
      out << "void Show" << d.name << "Dialog(" << answersOf(d) << "* answers) {\n"
          << "  static oPoint dialogpos{0, 0};\n"
          << "  oShowDriver(" << row << ", answers, &dialogpos);\n}\n";
      out << "long Poll" << d.name << "Dialog() { return oPollDriver(" << row << "); }\n";
      out << "void Close" << d.name << "Dialog() { oCloseDriver(" << row << "); }\n";
    } else {
      out << "long Do" << d.name << "Dialog(" << answersOf(d) << "* answers) {\n"
          << "  static oPoint dialogpos{0, 0};\n"
          << "  return oRunDriver(" << row << ", answers, &dialogpos);\n}\n";
    }
    out << "void Repaint" << d.name << "Dialog(short item) { oRepaintDriverItem(" << row << ", item); }\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--drivers") {
    if (argc < 5) {
      std::cerr << "usage: rescomp --drivers OUT.h OUT.cpp TABLE LAYOUTS...\n";
      return 2;
    }
    Drivers drivers;
    readDrivers(argv[4], drivers);
    Dialogs dialogs;
    for (int i = 5; i < argc; ++i) readDialogs(argv[i], dialogs);
    checkAgainstLayouts(drivers, dialogs);
    writeDriverHeader(argv[2], drivers);
    writeDriverCode(argv[3], drivers);
    return 0;
  }
  if (argc < 3 || (mode != "--strings" && mode != "--dialogs" && mode != "--menus" && mode != "--cursors" &&
                   mode != "--images")) {
    std::cerr << "usage: rescomp --strings|--dialogs|--drivers|--menus|--cursors|--images OUT.cpp IN.txt...\n";
    return 2;
  }
  if (mode == "--strings") {
    Lists lists;
    for (int i = 3; i < argc; ++i) readFile(argv[i], lists);
    writeStrings(argv[2], lists);
  } else if (mode == "--dialogs") {
    Dialogs dialogs;
    for (int i = 3; i < argc; ++i) readDialogs(argv[i], dialogs);
    writeDialogs(argv[2], dialogs);
  } else if (mode == "--menus") {
    Menus menus;
    for (int i = 3; i < argc; ++i) readMenus(argv[i], menus);
    writeMenus(argv[2], menus);
  } else if (mode == "--cursors") {
    std::map<int, Cursor> cursors;
    for (int i = 3; i < argc; ++i) readCursors(argv[i], cursors);
    writeCursors(argv[2], cursors);
  } else {
    std::vector<Image> images;
    readImages(argv[3], images);
    for (int i = 4; i < argc; ++i) readNamedImage(argv[i], images);
    writeImages(argv[2], images);
  }
  return 0;
}
