#!/usr/bin/env python3
"""Writes resources/dialogs/steps.txt and resources/dialogs/help.txt, the layouts of the guided
examples' step dialogs (856 to 993) and of the tips, legends and about boxes (994 to 1014, 1047), and
the block of their driver rows in resources/dialogs/drivers.table.

Each step dialog explains what the example does next: its text, a Continue button (item k) and a
Stop button (item k + 1), and where the step shows a prepared notebook, a drawn item. Items before
k that carry nothing are empty static texts with an empty rectangle, so the numbering stays as the
examples expect it. Run from the repository's top folder after changing a text."""

import re
import sys

# Per example: its first dialog id, then per step (continue item, drawn item or 0, text).
EXAMPLES = [
    ("A1", 856, [
        (2, 0, "Example A1 types the equation y = x^2 into a new statement of your notebook. "
               "First it makes a new math statement."),
        (2, 0, "The new statement holds a placeholder. Typing a letter replaces it: here y."),
        (2, 0, "An equal sign starts the right-hand side."),
        (2, 0, "Now the right-hand side: the letter x."),
        (2, 0, "The caret ^ makes an exponent on what you typed last."),
        (2, 0, "The exponent is 2. That completes y = x^2."),
    ]),
    ("A2", 862, [
        (2, 0, "Example A2 types a formula with a function, a root and a power of e."),
        (2, 0, "Function names are typed as they are written: s, i, n and an opening parenthesis."),
        (2, 0, "The backslash makes a root sign around what follows."),
        (2, 0, "A parenthesis groups what goes under the root."),
        (2, 0, "Type the contents: x - 1."),
        (2, 0, "Select All and then Select In take the selection back to the whole right side."),
        (2, 0, "An equal sign now starts the other side of the equation."),
        (2, 0, "Type e ^ 2: the e is the base of natural logarithms."),
        (3, 0, "The formula is complete. Every part of it can be selected and edited."),
    ]),
    ("A3", 871, [
        (2, 0, "Example A3 builds a quotient step by step."),
        (2, 0, "Type the numerator: 5 - x."),
        (2, 0, "Select the whole numerator before you type the division sign."),
        (3, 0, "The slash divides the selection by what you type next."),
        (3, 0, "A parenthesis keeps the denominator together."),
        (2, 0, "Type the denominator: 2 + x."),
        (3, 0, "Select the whole quotient again."),
        (2, 0, "An equal sign makes it the left side of an equation."),
        (2, 0, "The right side is a logarithm: ln(3."),
    ]),
    ("A4", 880, [
        (2, 0, "Example A4 types Greek letters and special signs."),
        (2, 0, "An apostrophe followed by a letter types the Greek letter: 'p gives pi."),
        (2, 0, "Type - e + to go on with the expression."),
        (2, 0, "Numbers are typed as they are: 30."),
        (3, 0, "An apostrophe followed by o types the degree sign."),
        (2, 0, "That is all there is to special characters."),
    ]),
    ("B1", 886, [
        (2, 0, "Example B1 calculates the value of an expression."),
        (2, 0, "Type 13^2 - 5 * sin(3."),
        (3, 0, "Select the whole expression."),
        (3, 0, "Calculate works out its value as a new conclusion."),
    ]),
    ("B2", 890, [
        (2, 0, "Example B2 calculates a definite integral."),
        (2, 0, "A new statement for the integral."),
        (2, 0, "The integral template has places for the integrand, the variable and the limits."),
        (3, 0, "Tab moves to the variable of integration."),
        (3, 0, "Tab moves on to the limits: from 1 to 3."),
        (3, 0, "Select the whole integral."),
        (4, 0, "Calculate finds its value."),
    ]),
    ("B3", 897, [
        (2, 0, "Example B3 simplifies a trigonometric value."),
        (2, 0, "Type sin( to start the function."),
        (3, 0, "Type 30 and the degree sign."),
        (4, 0, "Select the whole expression."),
        (4, 0, "Simplify gives the exact value."),
    ]),
    ("C1", 902, [
        (14, 0, "Example C1 factors a polynomial. Automatic simplification is off while it runs."),
        (6, 0, "Select the polynomial z^3 - 4z + 1."),
        (17, 0, "Factor writes it as a product, as far as it can."),
        (2, 0, "The factors are a new conclusion. Your settings are put back now."),
    ]),
    ("C2", 906, [
        (3, 1, "Example C2 collects terms. The statement shown below is the kind it works on."),
        (5, 0, "Select the whole expression."),
        (10, 0, "Collect gathers the terms by powers."),
        (2, 0, "The collected form is a new conclusion."),
    ]),
    ("C3", 910, [
        (9, 0, "Example C3 applies an operation to both sides of an equation."),
        (5, 0, "Select the whole equation."),
        (4, 0, "Apply lets you type an operation that acts on both sides."),
        (5, 0, "Type + 5: it is added on both sides."),
        (3, 0, "Stop applying."),
        (4, 0, "Select the result and simplify it."),
    ]),
    ("D1", 916, [
        (11, 0, "Example D1 solves a linear equation by moving terms across."),
        (8, 0, "Select the 5 on the left and move it over to the right side."),
        (3, 0, "Simplify the right side."),
        (8, 0, "Now move the factor 3 over."),
        (3, 0, "Simplify again: x stands alone."),
        (2, 0, "The equation is solved."),
    ]),
    ("D2", 922, [
        (12, 0, "Example D2 solves a quadratic equation with Isolate."),
        (4, 0, "Select the variable to isolate, x, where it occurs in the equation."),
        (9, 0, "Isolate solves the equation for the selected variable."),
        (2, 0, "Both solutions are in the conclusion."),
    ]),
    ("D3", 926, [
        (13, 0, "Example D3 solves an equation with a logarithm. Case splitting is off meanwhile."),
        (3, 0, "Select the base of the logarithm."),
        (8, 0, "Isolate solves for it."),
        (3, 0, "Select the variable in the new conclusion."),
        (8, 0, "Isolate once more."),
        (2, 0, "The example is complete."),
    ]),
    ("E1", 932, [
        (7, 0, "Example E1 draws the graph of y = x^2."),
        (3, 0, "Select the equation."),
        (6, 0, "New Graph makes a linear graph of the selected equation."),
        (8, 0, "The graph is drawn below the equation."),
    ]),
    ("E2", 936, [
        (8, 0, "Example E2 draws two curves in one graph."),
        (3, 0, "Select the first equation."),
        (6, 0, "Make its graph."),
        (11, 0, "Type a second equation."),
        (3, 0, "Give it a name of its own: y_2."),
        (5, 0, "Select the equation and the graph together."),
        (2, 0, "Add the curve to the graph."),
        (4, 0, "Both curves are drawn in one graph."),
    ]),
    ("E3", 944, [
        (11, 0, "Example E3 plots a point."),
        (4, 0, "The point P = (1, 2) is a list of two coordinates."),
        (3, 0, "Select it."),
        (3, 0, "A scatter graph shows the point."),
    ]),
    ("F1", 948, [
        (11, 0, "Example F1 draws a surface z = x^2 - y^2."),
        (3, 0, "Select the equation."),
        (6, 0, "An illuminated 3-D graph shows the surface."),
        (9, 0, "Drag the graph to turn it."),
    ]),
    ("F2", 952, [
        (12, 0, "Example F2 draws two surfaces in one graph."),
        (3, 0, "Select the first equation."),
        (6, 0, "Make its 3-D graph."),
        (8, 0, "Type a second surface."),
        (3, 0, "Give it a name of its own: z_2."),
        (5, 0, "Select the equation and the graph together."),
        (2, 0, "Add the surface to the graph."),
        (4, 0, "Both surfaces are drawn together."),
    ]),
    ("F3", 960, [
        (14, 0, "Example F3 plots a point in space."),
        (4, 0, "The point has three coordinates."),
        (3, 0, "Select it."),
        (3, 0, "A 3-D scatter graph shows it."),
    ]),
    ("F4", 964, [
        (16, 0, "Example F4 draws a curve in space given by its parameter t."),
        (3, 0, "F is a list of three coordinates, each depending on t."),
        (3, 0, "Select it."),
        (9, 0, "A parametric 3-D graph draws the curve."),
    ]),
    ("G1", 968, [
        (2, 0, "Example G1 shows how a calculation follows its premises. Two assumptions about x "
               "and an expression are typed."),
        (3, 0, "Calculate the expression."),
        (2, 0, "The result uses the assumption x = 3 nearest to it."),
        (2, 0, "Select the assumption x = 3."),
        (3, 0, "Remove it: the calculation is brought up to date."),
    ]),
    ("G2", 973, [
        (3, 5, "Example G2 shows a conclusion that depends on an assumption, as shown below."),
        (2, 0, "Calculate y + 13."),
        (2, 0, "Select the first assumption and change what it depends on."),
        (7, 0, "Calculate once more."),
        (3, 0, "Change y = 4 to 9: the conclusion follows."),
    ]),
    ("G3", 978, [
        (3, 5, "Example G3 writes a rule of your own, like the one shown below."),
        (3, 10, "Simplify uses the rule on sin(2x)."),
        (3, 5, "On sin(2z) it does nothing: the rule names x itself."),
        (10, 7, "With the wildcard ?x the rule fits any argument."),
        (19, 0, "Now sin(2z) simplifies too."),
    ]),
    ("G4", 983, [
        (3, 5, "Example G4 defines a function of your own, Hugo, as shown below."),
        (4, 0, "The definition is now known to the notebook."),
        (4, 3, "Calculate Hugo(3)."),
        (7, 2, "A wildcard makes the definition hold for any argument."),
        (3, 1, "Calculate Hugo(3) again."),
        (3, 2, "Graph y = Hugo(x)."),
        (3, 0, "That is the end of the example."),
    ]),
    ("G5", 990, [
        (2, 4, "Example G5 graphs two indexed functions, y_1 and y_2."),
        (2, 6, "The graph shows a curve for each of them."),
        (2, 4, "Select the last curve."),
        (3, 0, "Its colour is set to red."),
    ]),
]

WIDTH = 440

# The tips, the quick-reference question, the CD notice, the legends and the about boxes: id, driver
# name, title, text, the status buttons {item: (label, status)}, the page buttons {item: (label, page)}
# (pages by index into the hook's list: 0 "userslib", 1 "download"); the first status button is the
# default, a status-0 button the cancel item.
HELP = [
    (994, "R11", "Tip: Customize New Notebooks",
     "Every new notebook starts as a copy of the notebook NewNote.vdr in your Orvanta_Prefs folder. "
     "Set up a notebook the way you like it (preferences, fonts, opening statements) and save it "
     "there under that name.",
     {8: ("Continue", 1), 9: ("Stop", 0)}, {}),
    (995, "R21", "Tip: Customize Starters",
     "Starter notebooks are kept in the Starters folder beside your preferences. Put notebooks of "
     "your own there, in folders if you like, and they appear in the starter dialog.",
     {5: ("OK", 1)}, {}),
    (996, "R31", "Tip: Secret Keystrokes",
     "Some commands have keys that no menu shows: Alt with a letter types a Greek letter, Alt+4 an "
     "integral, Alt+6 a derivative, and an apostrophe before a letter types a special sign.",
     {8: ("OK", 1)}, {}),
    (997, "R41", "Tip: Typing Function Names",
     "Type a function by its name and an opening parenthesis: sin( or Integral( start the function "
     "with a place for its argument.",
     {3: ("OK", 1)}, {}),
    (998, "R51", "Tip: Context Menus",
     "Click with the right mouse button on a statement, a name or a graph to see what you can do "
     "with it right there.",
     {5: ("OK", 1)}, {}),
    (999, "H101", "Quick Reference Card",
     "Print a card of the keys whose commands you changed?",
     {2: ("Print", 1), 3: ("Cancel", 0)}, {}),
    (1000, "CDROM", "Starter Library",
     "The full starter library is too large to come with the program. Get it from the user library "
     "on the web and put its folders into your Starters folder.",
     {7: ("OK", 1), 8: ("Cancel", 0)}, {2: ("User Library Page", 0)}),
    (1001, "Z11", "Build Palette (1 of 4)",
     "The build palette types the templates of mathematics. Click a button to put its template "
     "at the selection:",
     {17: ("Next", 1), 48: ("Close", 0)}, {}),
    (1002, "Z12", "Build Palette (2 of 4)",
     "The empty places of a template are filled by typing; Tab moves to the next. More templates:",
     {15: ("Next", 1), 48: ("Close", 0)}, {}),
    (1003, "Z13", "Build Palette (3 of 4)",
     "More templates of the build palette:",
     {21: ("Next", 1), 59: ("Close", 0)}, {}),
    (1004, "Z14", "Build Palette (4 of 4)",
     "Each button also has a key: the quick-reference card lists those you changed. The last "
     "templates:",
     {15: ("Close", 1)}, {}),
    (1005, "Z21", "Compute Palette (1 of 3)",
     "The compute palette runs the manipulations on the selection; each makes a new conclusion:",
     {18: ("Next", 1), 45: ("Close", 0)}, {}),
    (1006, "Z22", "Compute Palette (2 of 3)",
     "More manipulations:",
     {18: ("Next", 1), 38: ("Close", 0)}, {}),
    (1007, "Z23", "Compute Palette (3 of 3)",
     "The last buttons of the compute palette:",
     {11: ("Close", 1), 17: ("Stop", 0)}, {}),
    (1008, "Z31", "Graph Palette (1 of 2)",
     "The graph palette makes graphs of the selected statements:",
     {21: ("Next", 1), 51: ("Close", 0)}, {}),
    (1009, "Z32", "Graph Palette (2 of 2)",
     "Other buttons add to the nearest graph:",
     {22: ("Close", 1)}, {}),
    (1010, "Z41", "Other Palette (1 of 2)",
     "The other buttons select, make statements and edit:",
     {17: ("Next", 1), 37: ("Close", 0)}, {}),
    (1011, "Z42", "Other Palette (2 of 2)",
     "And the last ones:",
     {7: ("Close", 1), 14: ("Stop", 0)}, {}),
    (1012, "Z61", "About the Web Plug-in",
     "The Orvanta web plug-in shows notebooks inside web pages. Save a notebook as a web page and "
     "readers with the plug-in can work in it.",
     {8: ("OK", 1), 22: ("Cancel", 0)}, {9: ("Download Page", 1), 20: ("Get the Plug-in", 1)}),
    (1013, "Z71", "About the Equation Editor",
     "The Orvanta equation editor types mathematics as you read it and copies it to other programs "
     "as text, as pictures and in its own encoding.",
     {10: ("OK", 1), 14: ("Cancel", 0)}, {}),
    (1014, "Z81", "Using the Web Plug-in",
     "Notebooks in a web page open in the plug-in as they were saved. Readers can select, type and "
     "calculate; what they change is not saved back to the page.",
     {10: ("OK", 1), 23: ("Cancel", 0)}, {}),
    (1047, "About", "About Orvanta",
     "Orvanta: live symbolic mathematics in notebooks. Conclusions record their steps and follow "
     "their premises when you edit them.",
     {6: ("OK", 1), 5: ("Acknowledgements", 2)}, {}),
]


# The palette legends: the group of the palette's command table each dialog lists (numbered as the
# legend hook knows them: 0 build, 1 compute, 2 graph, 3 other).
LEGENDS = {1001: 0, 1002: 0, 1003: 0, 1004: 0, 1005: 1, 1006: 1, 1007: 1, 1008: 2, 1009: 2, 1010: 3, 1011: 3}


def legend_lines(did, buttons):
    """The one-line items of a legend dialog: items 2 up to its first button."""
    return list(range(2, min(buttons))) if did in LEGENDS else []


def help_layout(did, title, text, buttons, pages):
    """A help dialog: the text on item 1, a legend's lines under it, the buttons in a row at the
    bottom, empty fillers."""
    lines = max(2, (len(text) + 59) // 60)
    bottom = 16 + 18 * lines
    items = {1: ('static', text, (20, 16, WIDTH - 20, bottom))}
    for item in legend_lines(did, buttons):
        items[item] = ('static', '', (30, bottom + 2, WIDTH - 20, bottom + 18))
        bottom += 18
    right, top = WIDTH - 20, bottom + 16
    for item, (label, _) in list(buttons.items()) + list(pages.items()):
        width = max(80, 7 * len(label) + 24)
        if right - width < 20:  # the row is full: the next row below
            right, top = WIDTH - 20, top + 32
        items[item] = ('button', label, (right - width, top, right, top + 22))
        right -= width + 10
    out = ['dialog %d "%s" 0 0 %d %d' % (did, title, WIDTH, top + 38)]
    for n in range(1, max(items) + 1):
        kind, t, (l, tp, r, b) = items.get(n, ('static', '', (0, 0, 0, 0)))
        out.append('%d %s "%s" %d %d %d %d' % (n, kind, t, l, tp, r, b))
    return out


def help_row(did, name, buttons, pages, first_line):
    ok = next(iter(buttons))
    cancel = next((i for i, (_, st) in buttons.items() if st == 0), '-')
    rows = ['driver %d %s %d %s' % (did, name, ok, cancel)]
    if did in LEGENDS:  # its lines from the group's entries, starting at first_line
        rows.append('call FillPaletteLegend %d %d' % (LEGENDS[did], first_line))
    rows.append('end ' + ' '.join('%d=%d' % (i, st) for i, (_, st) in buttons.items()))
    rows += ['after %d OpenHelpPage %d' % (i, page) for i, (_, page) in pages.items()]
    return rows


def layout(name, did, step, cont, drawn, text):
    """The dialog's layout lines: the text, the drawn item, the buttons, empty fillers."""
    items = {}
    top = 16
    text_item = 1 if drawn != 1 else 2
    if text_item >= cont:  # no room before the buttons: the text goes on item 1 regardless
        text_item = 1
    lines = max(2, (len(text) + 59) // 60)
    text_bottom = top + 18 * lines
    if drawn:
        items[drawn] = ('user', '', (20, text_bottom + 8, WIDTH - 20, text_bottom + 128))
        body_bottom = text_bottom + 128
    else:
        body_bottom = text_bottom
    items[text_item] = ('static', text, (20, top, WIDTH - 20, text_bottom))
    buttons = body_bottom + 16
    items[cont] = ('button', 'Continue', (WIDTH - 100, buttons, WIDTH - 20, buttons + 22))
    items[cont + 1] = ('button', 'Stop', (WIDTH - 190, buttons, WIDTH - 110, buttons + 22))
    count = max(items)
    out = ['dialog %d "Example %s, step %d" 0 0 %d %d' % (did, name, step, WIDTH, buttons + 38)]
    for n in range(1, count + 1):
        kind, t, (l, tp, r, b) = items.get(n, ('static', '', (0, 0, 0, 0)))
        out.append('%d %s "%s" %d %d %d %d' % (n, kind, t, l, tp, r, b))
    return out


def main():
    layouts = ['# The guided examples\' step dialogs (856 to 993), written by tools/make_help_dialogs.py.',
               '# Each: the step\'s text, Continue (item k), Stop (item k + 1), the prepared notebook\'s drawn item.',
               '']
    rows = []
    for name, first, steps in EXAMPLES:
        for i, (cont, drawn, text) in enumerate(steps):
            did = first + i
            step = '%s%d' % (name, i + 1)
            layouts += layout(name, did, i + 1, cont, drawn, text) + ['']
            rows.append('driver %d %s %d %d' % (did, step, cont, cont + 1))
            if drawn:
                rows.append('widget %d' % drawn)
            rows.append('end %d=1 %d=0' % (cont, cont + 1))
    with open('resources/dialogs/steps.txt', 'w') as f:
        f.write('\n'.join(layouts))
    helps = ['# Tips, the quick-reference question, the starter-library notice, the palette legends and the',
             '# about boxes, written by tools/make_help_dialogs.py.', '']
    first_line = {}
    for did, name, title, text, buttons, pages in HELP:
        helps += help_layout(did, title, text, buttons, pages) + ['']
        group = LEGENDS.get(did)
        rows += help_row(did, name, buttons, pages, first_line.get(group, 0))
        first_line[group] = first_line.get(group, 0) + len(legend_lines(did, buttons))
    with open('resources/dialogs/help.txt', 'w') as f:
        f.write('\n'.join(helps))
    begin = '# ---- Step dialogs, tips, legends and about boxes (tools/make_help_dialogs.py) ----'
    end = '# ---- End of the step dialogs, tips, legends and about boxes ----'
    table = open('resources/dialogs/drivers.table').read()
    block = begin + '\n' + '\n'.join(rows) + '\n' + end
    if begin in table:
        table = re.sub(re.escape(begin) + '.*?' + re.escape(end), lambda m: block, table, flags=re.S)
    else:
        table = table.rstrip('\n') + '\n\n' + block + '\n'
    with open('resources/dialogs/drivers.table', 'w') as f:
        f.write(table)
    total = sum(len(s) for _, _, s in EXAMPLES)
    if total != 138:
        sys.exit('expected 138 step dialogs, have %d' % total)


if __name__ == '__main__':
    main()
