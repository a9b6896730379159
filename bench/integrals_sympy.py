# SymPy's integrate on the integrands given as arguments (rule notation with ^ and e): prints the
# solved count (answers that differentiate back to the integrand) and "seconds T", the processor
# time the integrations took.
import sys
import time

import sympy as sp

x = sp.Symbol("x")
names = {"x": x, "e": sp.E, "sinh": sp.sinh, "cosh": sp.cosh, "sin": sp.sin, "cos": sp.cos, "csc": sp.csc,
         "sqrt": sp.sqrt, "ln": sp.log, "arcsin": sp.asin, "arccos": sp.acos, "arctan": sp.atan,
         "artanh": sp.atanh}
integrands = [sp.sympify(t.replace("^", "**"), locals=names) for t in sys.argv[1:]]
start = time.process_time()
answers = [sp.integrate(f, x) for f in integrands]
seconds = time.process_time() - start
solved = 0
for f, F in zip(integrands, answers):
    if F.has(sp.Integral):
        continue
    error = (sp.diff(F, x) - f).subs(x, sp.Rational(7, 10))
    try:
        if abs(complex(sp.N(error))) < 1e-9:
            solved += 1
    except TypeError:  # an answer that does not evaluate to a number is not counted as solved
        pass
print(f"SymPy solved {solved} of {len(integrands)}")
print(f"seconds {seconds}")
