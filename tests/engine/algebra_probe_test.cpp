#include "algebra_fixture.h"
#include "engine/collect.h"
#include "engine/expand.h"
#include "engine/factor.h"
namespace enginetest {
TEST_F(AlgebraTest, Probe) {
  Obj** x = V("x");
  auto show = [&](const char* label, Obj** e, Obj** (*fn)(Obj**)) {
    Obj** orig = DupObj(e);
    std::string s = Outcome([&] { return fn(e); });
    printf("%s: %s\n", label, s.c_str());
    DisposeObj(orig);
  };
  show("expand (a+b)^2", Pow(Sum({V("a"), V("b")}), I(2)), ExpandFully);
  show("expand (x+1)^3", Pow(Sum({V("x"), I(1)}), I(3)), ExpandFully);
  show("expand 1/((x-1)(x+1))", Div(I(1), Prod({Sum({V("x"), Neg(I(1))}), Sum({V("x"), I(1)})})), ExpandFully);
  show("expand (x^2-1)/(x-1)", Div(Sum({Pow(V("x"), I(2)), Neg(I(1))}), Sum({V("x"), Neg(I(1))})), ExpandFully);
  show("factor 360", I(360), Factor);
  show("factor -12", Neg(I(12)), Factor);
  show("factor 1074200609", I(1074200609), Factor);
  show("factor 12.0", Rl(12.0), Factor);
  show("factor 0.75", Rl(0.75), Factor);
  show("factor 2x^2+4x+2", Sum({Prod({I(2), Pow(V("x"), I(2))}), Prod({I(4), V("x")}), I(2)}), Factor);
  show("factor x^2-1", Sum({Pow(V("x"), I(2)), Neg(I(1))}), Factor);
  show("factor x^2y^2", Prod({Pow(V("x"), I(2)), Pow(V("y"), I(2))}), Factor);
  show("collect 6x+9y", Sum({Prod({I(6), V("x")}), Prod({I(9), V("y")})}), Collect);
  show("collect a/x+b/x^2", Sum({Div(V("a"), V("x")), Div(V("b"), Pow(V("x"), I(2)))}), Collect);
  show("collect x^3", Pow(V("x"), I(3)), Collect);
  show("factor x^5+x+3", Sum({Pow(V("x"), I(5)), V("x"), I(3)}), Factor);
  DisposeObj(x);
}
}
