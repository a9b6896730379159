// Operators laid out in two dimensions: calls, quotients, powers, indexes, derivatives, roots,
// conditionals, absolute values, factorials, adjoints, sums, products, integrals, evaluated-at
// brackets and limits.
#pragma once

void InstallTwoDimHandlers();
